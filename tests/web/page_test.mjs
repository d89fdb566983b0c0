// The web page as a visitor finds it, in headless Chromium: the game fills
// windows of several sizes, centred, its 80 columns and at least 24 rows
// (every screen whole where the window gives 80 x 56 at 15 px or more),
// the page's notice below the smallest; the console's colours, each of
// the game's text colours readable on its black; the manifest and the
// service worker as DevTools reports them, with nothing in the way of
// installing; a whole game played with the server gone after one visit;
// a new version found on the next visit with the network; and the page
// opened as a file saying what to do.
//
//   node page_test.mjs PAGE_DIR [SCREENSHOT_DIR]
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { serve, launch, waitForScreen, checks } from './browser.mjs';

const [pageDir, shots] = process.argv.slice(2);
const kScreenMs = 20000;
const scratch = mkdtempSync(join(tmpdir(), 'squeeze-page-test-'));
const { check, finish } = checks();

const nameQuestion = (s) => s.text.includes("What's your name?");

// The opening after a reload: the game the reload cut off is offered
// first, and declined.
async function opening(page, what) {
  const shown = await waitForScreen(page, (s) => nameQuestion(s) || s.text.includes('Go on with it'),
                                    kScreenMs, what);
  if (nameQuestion(shown)) return shown;
  await typeKeys(page, 'n\r');
  return waitForScreen(page, nameQuestion, kScreenMs, what);
}

// A fresh visitor: a browser context of its own (no cache, no storage).
async function visitor(width, height) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', (e) => check(false, `no error on the page: ${e.message}`));
  await page.setViewport({ width, height });
  return page;
}

async function typeKeys(page, keys) {
  for (const key of keys) {
    if (key === '\r') await page.keyboard.press('Enter');
    else await page.keyboard.type(key);
  }
}

// Seed 7: a whole two-day game, each answer after its question.
const kGame = [["What's your name?", 'Ada\r'], ['For how many days', '2\r'], ['How much dough', '25\r'],
               ['How many 1kg bags', '1\r'], ['How many Lemons', '2\r'], ['liters of water', '1\r'],
               ['How much is a glass', '10\r'], ['Press any key', ' '],
               ['How many 1kg bags', '1\r'], ['How many Lemons', '2\r'], ['liters of water', '1\r'],
               ['How much is a glass', '20\r'], ['Press any key', ' '],
               ['play again (y/n)?', 'n\r'], ['Press any key', ' ']];
async function playWholeGame(page) {
  for (const [question, keys] of kGame) {
    const asked = await waitForScreen(page, (s) => s.text.split('\n')[s.cursor[1]]?.includes(question) ||
                                      s.text.split('\n').slice(s.cursor[1] - 3, s.cursor[1] + 1)
                                        .join(' ').includes(question), kScreenMs, question)
      .catch((error) => ({ error }));
    if (asked.error) return asked.error.message;
    await typeKeys(page, keys);
  }
  const hall = await waitForScreen(page, (s) => s.text.includes('Press any key for a new game.'),
                                   kScreenMs, 'the hall of fame').catch((error) => ({ error }));
  if (hall.error) return hall.error.message;
  return hall.text.includes('Squeezeborough hall of fame') && hall.text.includes('Ada') ? '' : hall.text;
}

// The Windows console's classic palette, by console attribute (1 blue,
// 2 green, 4 red, 8 bright), its bright blue the one today's console
// took up (#3b78ff); and xterm.js's name for each.
const kConsole = [
  ['black', '#000000'], ['blue', '#000080'], ['green', '#008000'], ['cyan', '#008080'],
  ['red', '#800000'], ['magenta', '#800080'], ['yellow', '#808000'], ['white', '#c0c0c0'],
  ['brightBlack', '#808080'], ['brightBlue', '#3b78ff'], ['brightGreen', '#00ff00'],
  ['brightCyan', '#00ffff'], ['brightRed', '#ff0000'], ['brightMagenta', '#ff00ff'],
  ['brightYellow', '#ffff00'], ['brightWhite', '#ffffff'],
];
// The foreground colours the game writes its text in.
const kTextColours = [7, 9, 10, 11, 12, 13, 14, 15];

// WCAG 2 contrast of two #rrggbb colours.
function contrast(a, b) {
  const luminance = (hex) => {
    const [r, g, bl] = [1, 3, 5].map((i) => {
      const c = parseInt(hex.slice(i, i + 2), 16) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

const server = await serve(pageDir);
const browser = await launch();
try {
  // -- The window filled: 80 columns, centred, at every size; every
  // screen whole (the title's top and bottom) where the window gives it.
  const sizes = [[737, 432, 24], [1280, 800, 24], [1920, 1080, 56]];
  for (const [width, height, rows] of sizes) {
    const page = await visitor(width, height);
    await page.goto(`${server.url}?seed=7&quick`);
    const shown = await waitForScreen(page, nameQuestion, kScreenMs, 'the name question');
    const box = await page.evaluate(() => ({
      ...document.querySelector('.xterm-screen').getBoundingClientRect().toJSON(),
      font: window.term.options.fontSize,
      page: getComputedStyle(document.body).backgroundColor,
    }));
    const centred = Math.abs(box.left - (width - box.right)) <= 1 &&
                    Math.abs(box.top - (height - box.bottom)) <= 1;
    check(shown.cols === 80 && shown.rows === rows && centred && box.page === 'rgb(0, 0, 0)',
          `${width} x ${height}: the game at 80 x ${rows} (${box.font} px), centred on black`,
          `${shown.cols} x ${shown.rows}, ${JSON.stringify(box)}`);
    const title = ['(____/  \\__  | \\____| \\___) \\___) (____) \\___)',  // "Squeeze"
                   '|____/  \\___/ |_|   \\___/  \\____| \\__  ||_| |_|'];  // "borough"
    if (rows >= 56)
      check(title.every((row) => shown.text.includes(row)), `${width} x ${height}: the whole title shows`);
    if (shots) await page.screenshot({ path: join(shots, `window-${width}x${height}.png`) });
    await page.browserContext().close();
  }

  // -- The smallest window that plays (80 x 24 at 12 px) and, a pixel
  // less either way, the page's notice saying what to do; the game goes
  // on in the window enlarged.
  const least = [578, 336];
  for (const [width, height, plays] of [[...least, true], [least[0] - 1, least[1], false],
                                        [least[0], least[1] - 1, false]]) {
    const page = await visitor(width, height);
    await page.goto(`${server.url}?seed=7&quick`);
    await page.waitForFunction(() => window.term && window.term.buffer.active.type === 'alternate',
                               { timeout: kScreenMs });
    const notice = await page.evaluate(() => {
      const stage = document.getElementById('stage');
      return stage.classList.contains('noticed') ? document.getElementById('notice').textContent : '';
    });
    if (plays) {
      const shown = await waitForScreen(page, nameQuestion, kScreenMs, 'the name question')
        .catch((error) => ({ error }));
      check(!shown.error && notice === '' && shown.cols === 80 && shown.rows === 24,
            `${width} x ${height}, the smallest window, plays at 80 x 24`, notice);
    } else {
      check(notice.includes(`needs a window of at least ${least[0]} x ${least[1]} pixels`) &&
            notice.includes(`this one leaves ${width} x ${height}`),
            `${width} x ${height} shows the notice with the size it needs`, notice);
      if (shots) await page.screenshot({ path: join(shots, `notice-${width}x${height}.png`) });
      await page.setViewport({ width: 800, height: 600 });
      const shown = await waitForScreen(page, nameQuestion, kScreenMs, 'the game, enlarged')
        .catch((error) => ({ error }));
      check(!shown.error, `${width} x ${height}, enlarged: the game goes on`, shown.error?.message);
    }
    await page.browserContext().close();
  }

  // -- The console's colours: the sixteen as the page's terminal has
  // them, the game's text colours readable on black, and a cell drawn in
  // one of them (the name question in bright teal).
  {
    const page = await visitor(1000, 720);
    await page.goto(`${server.url}?seed=7&quick`);
    await waitForScreen(page, nameQuestion, kScreenMs, 'the name question');
    const theme = await page.evaluate(() => window.term.options.theme);
    const wrong = kConsole.filter(([name, hex]) => (theme[name] || '').toLowerCase() !== hex);
    check(wrong.length === 0 && theme.background === '#000000',
          "the terminal's sixteen colours are the console's, its background black",
          JSON.stringify(wrong));
    const low = kTextColours.map((attr) => [attr, contrast(kConsole[attr][1], '#000000')])
      .filter(([, ratio]) => ratio < 4.5);
    check(low.length === 0, 'each colour the game writes text in reads at 4.5:1 or more on black',
          JSON.stringify(low));
    // The rows are drawn at the frame after the text is in the buffer.
    const painted = await page.waitForFunction(() => {
      const spans = [...document.querySelectorAll('.xterm-rows span')];
      const span = spans.find((s) => s.textContent.includes("What's your name?"));
      return span ? getComputedStyle(span).color : null;
    }, { timeout: kScreenMs }).then((handle) => handle.jsonValue(), () => null);
    check(painted === 'rgb(0, 255, 255)', `the name question is painted bright teal (${painted})`);
    await page.browserContext().close();
  }

  // -- Installable: the manifest and the service worker as DevTools
  // reports them; then, with the server gone, a whole game.
  {
    // Not a fresh context: Chromium installs nothing from an incognito one.
    const own = await serve(pageDir);
    const page = await browser.newPage();
    page.on('pageerror', (e) => check(false, `no error on the page: ${e.message}`));
    await page.setViewport({ width: 1000, height: 720 });
    await page.goto(`${own.url}?seed=7&quick`);
    await waitForScreen(page, nameQuestion, kScreenMs, 'the name question');
    const kept = await page.waitForFunction(() => window.offlineReady === true, { timeout: kScreenMs })
      .then(() => true, () => false);
    check(kept, 'the service worker has kept the page\'s files');
    const devtools = await page.createCDPSession();
    const manifest = await devtools.send('Page.getAppManifest');
    const data = JSON.parse(manifest.data || '{}');
    check(manifest.url.endsWith('/manifest.webmanifest') && manifest.errors.length === 0 &&
          data.name === 'Squeezeborough' && data.display === 'standalone' &&
          data.background_color === '#000000' && data.icons.length > 0,
          'the manifest, as DevTools reads it: name, standalone, black, an icon',
          JSON.stringify(manifest));
    const installability = await devtools.send('Page.getInstallabilityErrors');
    check(installability.installabilityErrors.length === 0, 'nothing stands in the way of installing',
          JSON.stringify(installability.installabilityErrors));
    const worker = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return registration && registration.active ? registration.active.scriptURL : null;
    });
    check(worker === `${own.url}sw.js`, `the page's service worker is active (${worker})`);

    own.close();
    await page.reload();
    await opening(page, 'the name question, offline')
      .catch((error) => check(false, 'offline, the page loads', error.message));
    const unplayed = await playWholeGame(page);
    check(unplayed === '', 'offline, a whole game plays to the hall of fame', unplayed);
    await page.close();
  }

  // -- A new version: on the next visit with the network the browser
  // finds the new service worker, which keeps the new files and takes
  // over; that visit plays the version it loaded, its next game and the
  // next visit the new one.
  {
    const site = join(scratch, 'site');
    cpSync(resolve(pageDir), site, { recursive: true });
    const own = await serve(site);
    const page = await visitor(1000, 720);
    await page.goto(`${own.url}?quick`);
    await page.waitForFunction(() => window.offlineReady === true, { timeout: kScreenMs });
    const index = readFileSync(join(site, 'index.html'), 'utf8');
    writeFileSync(join(site, 'index.html'), index.replace('<title>', '<meta name="edition" content="2">\n<title>'));
    const worker = readFileSync(join(site, 'sw.js'), 'utf8');
    writeFileSync(join(site, 'sw.js'), worker.replace(/var version = '[^']*'/, "var version = 'next'"));
    const edition = () => page.evaluate(() => document.querySelector('meta[name=edition]') !== null);
    // (?hall-of-fame: a "game" that shows the hall and ends at once.)
    await page.goto(`${own.url}?hall-of-fame&quick`);
    await waitForScreen(page, (s) => s.text.includes('Press any key for a new game.'), kScreenMs,
                        'the hall of fame');
    check(!await edition(), 'the visit that finds a new version plays the one it has kept');
    const tookOver = await page.waitForFunction(async () => (await caches.keys())
      .join(' ') === 'squeezeborough-next', { timeout: kScreenMs }).then(() => true, () => false);
    check(tookOver, 'meanwhile the new version is kept, and the old one let go');
    await page.evaluate(() => { window.samePage = true; });
    const reloaded = await Promise.all([page.waitForNavigation({ timeout: kScreenMs }),
                                        typeKeys(page, ' ')]).then(() => true, () => false);
    await opening(page, 'the next game');
    check(reloaded && await edition() && !await page.evaluate(() => window.samePage === true),
          "that page's next game loads the new version");
    await page.reload();
    await opening(page, 'the name question');
    check(await edition(), 'the next visit plays the new version');
    own.close();
    await page.browserContext().close();
  }

  // -- Opened as a file: the page says what to do.
  {
    const page = await visitor(1000, 720);
    await page.goto(`file://${resolve(pageDir)}/index.html`);
    const told = await waitForScreen(page, (s) => s.text.replace(/\n/g, '').includes('python3 -m http.server'),
                                     kScreenMs, 'what to do').catch((error) => ({ error }));
    check(!told.error && told.text.replace(/\n/g, '').includes('cannot start from a file'),
          'opened as a file, the page says in words what to do', told.error?.message);
    await page.browserContext().close();
  }
} finally {
  await browser.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
finish();
