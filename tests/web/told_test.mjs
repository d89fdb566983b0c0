// The told game on the web page (?screen-reader) in headless Chromium: a
// whole 2-day game of seed 1, each answer typed once its question is the
// last sentence of the page's own live region; then the accessibility
// tree is read. Every sentence the game tells reaches that live region
// whole and in order (those of the Linux binary's told transcript for
// the same answers, then the hall of fame and the season, and the page's
// last line), what the player types is not in it, and xterm.js's own live
// region ("Too much output to announce") is nowhere in the tree.
//
//   node told_test.mjs PAGE_DIR LINUX_BINARY
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { checks, serve, launch } from './browser.mjs';

const [pageDir, binary] = process.argv.slice(2);
const kScreenMs = 20000;
const kDay = ['1', '4', '2', '25'];
// Each answer and the question it answers; a key at each "Press any key".
const kSteps = [["What's your name?", 'Ann'],
                ['Yo Ann! For how many days would you like to play? (1 or more)', '2'],
                ['How much dough would you like to be rolling in after 2 days, in dollars (more than 0)?', '50'],
                ...kDay.map((a) => [null, a]), ['Press any key to continue.', ' '],
                ...kDay.map((a) => [null, a]), ['Press any key to continue.', ' '],
                ['Do you want to play again? (y or n)', 'n'], ['Press any key to continue.', ' ']];
// After the game, as the page prints it (a fresh profile: the one result).
// Figures worked out by hand: $5.41 at the start, $5.89 after day 1,
// $6.03 after day 2; (603 - 541) / 2 = 31 cents a day.
const kEnding = [
  'Your game is number 1 of 1 in the hall of fame: up 31 cents a day, lost in 2 days.',
  "Ann's season:",
  'Day 1, sunny, a dollar: bought 1 sugar, 4 lemons, 2 water, sold 8 at 25 cents for 2 dollars, cash $5.89.',
  'Day 2, cloudy, a dollar: bought 1 sugar, 4 lemons, 2 water, sold 7 at 25 cents for $1.75, cash $6.03.',
  'Cash from $5.41 to $6.03, best day 1, worst day 2.',
  'Press any key for a new game.',
];

const { check, finish } = checks();

// The Linux binary's told lines for the same answers, from a file: the
// told transcript without the typing (which a terminal echoes).
function linuxTold() {
  const scratch = mkdtempSync(join(tmpdir(), 'squeeze-told-web-'));
  try {
    const answers = kSteps.filter(([, a]) => a !== ' ').map(([, a]) => a).join('\n') + '\n';
    const out = execFileSync(binary, ['--screen-reader', '--seed=1', '--quick'], {
      input: answers,
      env: { ...process.env, SQUEEZEBOROUGH_HALL_OF_FAME: join(scratch, 'hall.txt'),
             SQUEEZEBOROUGH_STATE_DIR: join(scratch, 'state') },
    }).toString();
    return out.split('\n').filter((line) => line !== '');
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// The sentences of the page's live region as the accessibility tree has
// them, and the whole tree's text.
async function toldRegion(page) {
  const tree = await page.accessibility.snapshot({ interestingOnly: false });
  const found = [];
  const texts = [];
  (function walk(node, inRegion) {
    const here = inRegion || (node.role === 'log' && node.name === 'Squeezeborough, told');
    if (node.role === 'StaticText' && here) found.push(node.name);
    if (node.name) texts.push(node.name);
    (node.children || []).forEach((child) => walk(child, here));
  })(tree, false);
  return { sentences: found, all: texts.join('\n') };
}

// The region's last sentence, read from the page at every frame.
async function waitForLast(page, sentence, what) {
  const ok = await page.waitForFunction((wanted) => {
    const region = document.getElementById('told');
    const last = region && region.lastElementChild;
    return last !== null && last !== undefined && last.textContent === wanted;
  }, { timeout: kScreenMs, polling: 'raf' }, sentence).then(() => true, () => false);
  if (!ok) {
    const shown = await page.evaluate(() => {
      const region = document.getElementById('told');
      return region ? [...region.children].slice(-5).map((p) => p.textContent).join('\n') : '(no region)';
    });
    throw new Error(`${what}: "${sentence}" not the last sentence within ${kScreenMs} ms; the end of the region:\n${shown}`);
  }
}

const expected = [...linuxTold(), ...kEnding];
const server = await serve(pageDir);
const browser = await launch();
try {
  const page = await browser.newPage();
  page.on('pageerror', (e) => check(false, `no error on the page: ${e.message}`));
  await page.setViewport({ width: 1000, height: 720 });
  await page.goto(`${server.url}?screen-reader&seed=1&quick`);
  try {
    for (const [question, answer] of kSteps) {
      // A purchase's question names the day's range: the one before the
      // answer is whatever the game asked last, so wait for the line that
      // the Linux transcript has before this answer's effect.
      if (question) await waitForLast(page, question, `before typing ${JSON.stringify(answer)}`);
      else await page.waitForFunction(() => {
        const last = document.getElementById('told').lastElementChild;
        return last && /^(How many|Price of a glass)/.test(last.textContent);
      }, { timeout: kScreenMs, polling: 'raf' });
      if (answer === ' ') await page.keyboard.type(' ');
      else {
        await page.keyboard.type(answer);
        await page.keyboard.press('Enter');
      }
      // The answer is taken: the region moves past the question.
      if (answer !== ' ') await page.waitForFunction((q) => {
        const last = document.getElementById('told').lastElementChild;
        return last && last.textContent !== q;
      }, { timeout: kScreenMs, polling: 'raf' }, question || '');
    }
    await waitForLast(page, 'Press any key for a new game.', 'the page\'s last line');
    check(true, 'a whole told game played on the page, each answer after its question');
  } catch (error) {
    check(false, 'a whole told game played on the page', error.message);
  }
  const { sentences, all } = await toldRegion(page);
  const first = sentences.findIndex((s, i) => s !== expected[i]);
  check(first < 0 && sentences.length === expected.length,
        `the live region has every told sentence whole and in order (${expected.length})`,
        first < 0 ? `it has ${sentences.length} sentences, ${expected.length} expected`
                  : `sentence ${first + 1}:\n   told: ${JSON.stringify(expected[first])}\n region: ${JSON.stringify(sentences[first])}`);
  check(!sentences.includes('Ann') && !sentences.includes('25'), 'what the player types is not in it');
  check(!/Too much output/.test(all), 'no "Too much output" in the accessibility tree');

  // Ctrl-C at the days, after the name: the page's voice says what became
  // of the game (it is kept, and offered at the next visit), then the
  // page's last line. A game cut before its name is not kept.
  const quit = await browser.newPage();
  await quit.setViewport({ width: 1000, height: 720 });
  await quit.goto(`${server.url}?screen-reader&seed=1&quick`);
  try {
    await waitForLast(quit, "What's your name?", 'the name question');
    await quit.keyboard.type('Ad\r');
    const days = 'Yo Ad! For how many days would you like to play? (1 or more)';
    await waitForLast(quit, days, 'the days question');
    await quit.keyboard.down('Control');
    await quit.keyboard.press('c');
    await quit.keyboard.up('Control');
    await waitForLast(quit, 'Press any key for a new game.', 'the end after Ctrl-C');
    const said = (await toldRegion(quit)).sentences.slice(-3);
    check(JSON.stringify(said) === JSON.stringify([
      days,
      'The game stops here, and is kept: start the game again to go on with it.',
      'Press any key for a new game.']), 'Ctrl-C says that the game is kept', said.join('\n'));
  } catch (error) {
    check(false, 'Ctrl-C says that the game is kept', error.message);
  }
} finally {
  await browser.close();
  server.close();
}
finish();
