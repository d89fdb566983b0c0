// The day's game on the page (?daily) in headless Chromium, against the
// Linux binary: at two clocks of one UTC day the page plays the game the
// Linux binary plays that day (the same cash and prices on the first
// day's shop), the next day another; after the game, the line to share is
// offered on the page's own bar, with its Copy button.
//
//   node daily_test.mjs PAGE_DIR GAME_BINARY FAKETIME
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { checker, serve, launch, readScreen, waitForScreen } from './browser.mjs';

const [pageDir, game, faketime] = process.argv.slice(2);
const kDay = Date.UTC(2026, 11, 18);  // 2026-12-18T00:00:00Z
const kScreenMs = 20000;
const scratch = mkdtempSync(join(tmpdir(), 'squeeze-daily-test-'));
const { check, failed } = checker();

// The money on the first day's shop, sorted: the cash and the prices.
function firstDayMoney(text) {
  const from = text.indexOf('DAY 1 /');
  const to = text.indexOf('How many 1kg', from);
  if (from < 0 || to < 0) return '';
  return (text.slice(from, to).match(/\$\d+\.\d\d/g) || []).sort().join(' ');
}

// The Linux binary at that second, from a file of answers.
function linuxDay(ms) {
  const stamp = new Date(ms).toISOString().replace('T', ' ').replace(/\.\d+Z$/, '');
  const out = execFileSync(faketime, ['-f', `@${stamp}`, game, '--daily', '--quick'], {
    input: 'Ann\n',
    env: { ...process.env, SQUEEZEBOROUGH_HALL_OF_FAME: join(scratch, `hall-${ms}.txt`),
           SQUEEZEBOROUGH_SETTINGS: join(scratch, 'none'), FAKETIME_NO_CACHE: '1' },
  });
  return firstDayMoney(out.toString());
}

const server = await serve(pageDir);
const browser = await launch();

// The page with its clock at ms, in a browser context of its own (its own
// storage): the first day's shop, and the page itself for what follows.
async function pageDay(ms) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1100, height: 1000 });
  await page.evaluateOnNewDocument((at) => {
    const RealDate = Date;
    const offset = at - RealDate.now();
    window.Date = class extends RealDate {
      constructor(...args) { if (args.length) super(...args); else super(RealDate.now() + offset); }
      static now() { return RealDate.now() + offset; }
    };
  }, ms);
  await page.goto(`${server.url}index.html?daily&quick`);
  await waitForScreen(page, (s) => s.text.includes("What's your name?"), kScreenMs, 'the name');
  await page.keyboard.type('Ann\r');
  await waitForScreen(page, (s) => s.text.includes("Today's game"), kScreenMs, 'the terms');
  await page.keyboard.type('k');
  const shop = await waitForScreen(page, (s) => s.text.includes('bags of sugar'), kScreenMs,
                                   'the first day\'s shop');
  return { context, page, money: firstDayMoney(shop.text) };
}

try {
  const early = await pageDay(kDay + 5000);
  const late = await pageDay(kDay + 86000 * 1000);
  const next = await pageDay(kDay + 86400 * 1000 + 5000);
  const linux = linuxDay(kDay + 5000);
  check(early.money !== '' && early.money === linux,
        'the page plays the Linux binary\'s game of the day', `${early.money} / ${linux}`);
  check(late.money === early.money, 'the same game later that day', `${late.money}`);
  check(next.money !== '' && next.money !== early.money, 'another game the next day',
        `${next.money}`);

  // The rest of the first page's game: five days of nothing bought, the
  // replay declined (keys typed ahead wait for their questions).
  for (let day = 0; day < 5; ++day) await early.page.keyboard.type('0\r0\r0\r10\rk');
  await early.page.keyboard.type('n\rk');
  await early.page.waitForFunction(() => document.querySelector('#share button'),
                                   { timeout: kScreenMs });
  const bar = await early.page.evaluate(() => ({
    text: document.querySelector('#share span').textContent,
    buttons: [...document.querySelectorAll('#share button')].map((b) => b.textContent),
  }));
  check(/^Squeezeborough daily 2026-12-18: [1-5]\/5 days, (win|loss|bankrupt), [-+]\$\d+\.\d\d a day$/
          .test(bar.text), 'the bar offers the line to share', bar.text);
  check(bar.buttons.includes('Copy'), 'with a Copy button', bar.buttons.join(','));
  const shown = await readScreen(early.page);
  check(shown.text.includes(bar.text), 'the terminal shows the same line');
  for (const { context } of [early, late, next]) await context.close();
} catch (error) {
  check(false, 'the page played', String(error));
} finally {
  await browser.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
process.exit(failed() ? 1 : 0);
