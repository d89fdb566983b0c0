// The web page in headless Chromium, against the Linux binary: a whole
// fixed game (seed, answers, keys) played on the page, each screen it
// waits for compared with the one the Linux binary shows for the same
// keys on a pseudo-terminal of the same size (tests/web/linux_screens.cpp,
// run here, now): the text, the cursor, the colours of every cell with ink
// and the background of every cell. Midway the tab is reloaded, and the
// game, kept as it went, is taken up again where it was. Then the hall of
// fame after the game, again after a reload (IndexedDB), the notice in a
// window too narrow, and Ctrl-C.
//
//   node play_test.mjs PAGE_DIR SCREENS_TOOL
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve, launch, readScreen, waitForScreen } from './browser.mjs';

const [pageDir, screensTool] = process.argv.slice(2);
const kSeed = 7;
// Name, days, goal; per day sugar, lemons, water, the price and a key at
// the sales; a word where a number belongs; the verdict's question and
// its key.
const kSteps = ['Ada Lovelace\r', '2\r', '25\r', '1\r', '2\r', '1\r', '10\r', ' ',
                'x\r', '1\r', '2\r', '1\r', '20\r', ' ', 'n\r', ' '];
// The keys after the last day's sales: the game ends there, and its
// result goes into the hall of fame.
const kRecordingStep = 13;
// The lemons of the first day are bought with another tab open; the game
// is cut off at the water.
const kCutOffStep = 4;
// The site's lock on its stored files (the hall of fame, the journals).
const kFilesLock = 'squeezeborough-files';
const kScreenMs = 20000;
const scratch = mkdtempSync(join(tmpdir(), 'squeeze-web-test-'));
let failures = 0;

function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) {
    failures += 1;
    if (detail) console.log(detail);
  }
}

// The Linux binary's screens for these keys at cols x rows.
function linuxScreens(cols, rows, keys, options = []) {
  const out = join(scratch, `linux-${cols}x${rows}.json`);
  execFileSync(screensTool, [String(cols), String(rows), out, `--seed=${kSeed}`, '--quick',
                             ...options, '--', ...keys], { stdio: ['ignore', 'inherit', 'inherit'] });
  const screens = JSON.parse(readFileSync(out, 'utf8'));
  // The rows as the page's are read: no line end after the last.
  for (const screen of [...screens.screens, screens.final])
    screen.text = screen.text.replace(/\n+$/, '');
  return screens;
}

// Dates differ between two runs about midnight: the table's are masked.
const masked = (text) => text.replace(/\d{4}-\d\d-\d\d/g, 'YYYY-MM-DD');

const sameCursor = (a, b) => a.cursor[0] === b.cursor[0] && a.cursor[1] === b.cursor[1];

// Cells whose colours differ: the foreground where there is ink, the
// background everywhere.
function colourDifferences(expected, shown) {
  const lines = expected.text.split('\n');
  const wrong = [];
  for (let y = 0; y < expected.bg.length; ++y) {
    for (let x = 0; x < expected.bg[y].length; ++x) {
      const ink = (lines[y] || '')[x];
      if (ink !== undefined && ink !== ' ' && expected.fg[y][x] !== shown.fg[y][x])
        wrong.push(`(${x},${y}) '${ink}' foreground ${shown.fg[y][x]}, not ${expected.fg[y][x]}`);
      if (expected.bg[y][x] !== shown.bg[y][x])
        wrong.push(`(${x},${y}) background ${shown.bg[y][x]}, not ${expected.bg[y][x]}`);
    }
  }
  return wrong;
}

function firstDifference(expected, shown) {
  const a = expected.text.split('\n');
  const b = shown.text.split('\n');
  for (let y = 0; y < Math.max(a.length, b.length); ++y) {
    if (a[y] !== b[y])
      return `-- first difference, row ${y}:\n   Linux: ${JSON.stringify(a[y])}\n    page: ${JSON.stringify(b[y])}`;
  }
  return `-- the text is the same; the cursor is at ${shown.cursor}, on Linux at ${expected.cursor}`;
}

async function typeKeys(page, keys) {
  for (const key of keys) {
    if (key === '\r') await page.keyboard.press('Enter');
    else await page.keyboard.type(key);
  }
}

// Another tab of the site holds the lock on the stored files while the
// game ends: the game waits for it (its request pending), then goes on
// once it is let go.
async function recordWhileAnotherTabHoldsTheFiles(page, keys) {
  const other = await newPage();
  await other.goto(`${server.url}xterm/xterm.css`);  // any page of the site
  await other.evaluate((name) => new Promise((held) => {
    navigator.locks.request(name, () => new Promise((release) => {
      window.releaseFiles = release;
      held();
    }));
  }), kFilesLock);
  await typeKeys(page, keys);
  const waited = await page.waitForFunction(async (name) => {
    const locks = await navigator.locks.query();
    return locks.pending.some((lock) => lock.name === name);
  }, { timeout: kScreenMs }, kFilesLock).then(() => true, () => false);
  check(waited, 'the game waits to store its result while another tab changes the files');
  await other.evaluate(() => window.releaseFiles());
  await other.close();
}

// While the game is in play another tab is opened: it is not offered the
// game (this tab holds it) and starts one of its own. This tab's next
// answer is stored with the other's game beside it; the other tab's
// closing cuts its game off at its name, with nothing to go on with. Then
// this tab is reloaded: only this game is offered (the other's is not),
// taken up, and it comes back to the screen it was cut off at (the one
// after keys).
async function cutOffAndResume(page, keys, next) {
  const other = await newPage();
  await other.setViewport({ width: 1000, height: 720 });
  await other.goto(`${server.url}?seed=${kSeed}&quick`);
  const opening = await waitForScreen(other, (s) => /What's your name\?|Go on with it/.test(s.text),
                                      kScreenMs, "another tab's opening").catch((error) => ({ error }));
  check(!opening.error && opening.text.includes("What's your name?"),
        'another tab is not offered the game in play, and starts its own',
        opening.error ? opening.error.message : opening.text);
  await page.bringToFront();  // a tab behind draws no frames
  await typeKeys(page, keys);
  const went = await waitForScreen(page, (s) => s.text === next.text, kScreenMs,
                                   'the screen after the keys').catch((error) => ({ error }));
  check(!went.error, 'the game goes on while another tab plays', went.error && went.error.message);
  await other.close();

  await page.reload();
  const asked = (s) => s.text.includes('Go on with it (y/n)?');
  const ours = await waitForScreen(page, asked, kScreenMs, 'the first question after a reload')
    .catch((error) => ({ error, text: '' }));
  check(!ours.text.includes('A game was cut off before its first day'),
        "after a reload the other tab's game, cut off at its name, is not offered",
        ours.error ? ours.error.message : ours.text);
  const where = ["Ada Lovelace's game was cut off on day 1 of 2,", 'at the question:',
                 'how many liters of water to buy'];
  check(where.every((line) => ours.text.includes(line)),
        'this game is offered, where it was cut off', ours.error ? ours.error.message : ours.text);
  await typeKeys(page, 'y\r');
}

const server = await serve(pageDir);
const browser = await launch();
// A tab whose every error fails the test.
async function newPage() {
  const tab = await browser.newPage();
  tab.on('pageerror', (e) => check(false, `no error on the page: ${e.message}`));
  return tab;
}
try {
  // A whole game.
  const page = await newPage();
  await page.setViewport({ width: 1000, height: 720 });
  await page.goto(`${server.url}?seed=${kSeed}&quick`);
  const first = await waitForScreen(page, (s) => s.text.includes("What's your name?"), kScreenMs,
                                    'the name prompt');
  console.log(`the page's terminal: ${first.cols} x ${first.rows}`);
  const linux = linuxScreens(first.cols, first.rows, kSteps);
  check(linux.screens.length === kSteps.length, `the Linux binary waited ${kSteps.length} times`);
  // The colours compared below are the game's, not the terminal's default.
  const coloured = linux.screens.flatMap((s) => s.fg.flat()).filter((c) => c >= 0).length;
  check(coloured > 1000, `the Linux screens have colours to compare (${coloured} cells)`);
  for (let i = 0; i < linux.screens.length; ++i) {
    const expected = linux.screens[i];
    let shown;
    try {
      shown = await waitForScreen(page, (s) => s.text === expected.text && sameCursor(s, expected),
                                  kScreenMs, `screen ${i + 1}`);
    } catch (error) {
      check(false, `screen ${i + 1} as on Linux`,
            `${error.message}\n-- Linux shows (cursor ${expected.cursor}):\n${expected.text}\n` +
            firstDifference(expected, await readScreen(page)));
      break;
    }
    check(true, `screen ${i + 1} as on Linux, before the keys ${JSON.stringify(kSteps[i])}`);
    const wrong = colourDifferences(expected, shown);
    check(wrong.length === 0, `screen ${i + 1}: colours as on Linux`, wrong.slice(0, 10).join('\n'));
    if (i === kCutOffStep) {
      await cutOffAndResume(page, kSteps[i], linux.screens[i + 1]);
      continue;  // the next screen is the one the game comes back to
    }
    if (i === kRecordingStep) await recordWhileAnotherTabHoldsTheFiles(page, kSteps[i]);
    else await typeKeys(page, kSteps[i]);
  }

  // The end: the hall of fame on the terminal's own screen, as the Linux
  // binary prints it on the shell's, then the page's line.
  await page.waitForFunction(() => window.gameExitStatus !== undefined, { timeout: kScreenMs })
    .catch(() => {});
  const status = await page.evaluate(() => window.gameExitStatus);
  check(status === linux.status, `the game ended with status ${linux.status}`, `status ${status}`);
  const expectedEnd = masked(linux.final.text);
  const end = await waitForScreen(page, (s) => masked(s.text).startsWith(expectedEnd + '\n'),
                                  kScreenMs, 'the hall of fame after the game')
    .catch((error) => ({ error }));
  check(!end.error, 'the hall of fame after the game as on Linux',
        end.error && `${end.error.message}\n-- Linux shows:\n${linux.final.text}`);
  check(!end.error && /Ada Lovelace/.test(expectedEnd) && !end.alternate,
        'the game is in it, on the main screen');

  // A reload keeps it: the hall of fame alone (?hall-of-fame), this run's
  // mark gone.
  const row = expectedEnd.split('\n').find((line) => line.includes('Ada Lovelace'));
  await page.goto(`${server.url}?hall-of-fame`);
  const reloaded = await waitForScreen(page, (s) => s.text.includes('Ada Lovelace'), kScreenMs,
                                       'the game in the hall of fame after a reload')
    .catch((error) => ({ error }));
  check(!reloaded.error && masked(reloaded.text).split('\n').includes(row.replace('>', ' ')),
        'after a reload the hall of fame still lists the game',
        reloaded.error ? reloaded.error.message : reloaded.text);

  // ?replay=1: the game at rank 1, recorded as it ended, played again by
  // itself up to its last screen (the verdict), which stays until a key.
  await page.goto(`${server.url}?replay=1&quick`);
  const verdict = linux.screens[kRecordingStep + 1];
  const watched = await waitForScreen(page, (s) => s.text === verdict.text, kScreenMs,
                                      'the recording watched to its end').catch((error) => ({ error }));
  check(!watched.error, '?replay=1 plays the recorded game again to its verdict, as on Linux',
        watched.error && `${watched.error.message}\n-- Linux shows:\n${verdict.text}`);
  await typeKeys(page, ' ');
  const watchStatus = await page.waitForFunction(() => window.gameExitStatus !== undefined,
                                                 { timeout: kScreenMs })
    .then(() => page.evaluate(() => window.gameExitStatus)).catch(() => undefined);
  check(watchStatus === 0, 'a key ends the watching', `status ${watchStatus}`);

  // ?screen-reader: the game told in lines, as the Linux binary tells it
  // with --screen-reader, and xterm.js's screen reader mode on. The game
  // that ended is not offered again: its journal went with it.
  const told = await newPage();
  await told.setViewport({ width: 1000, height: 720 });
  await told.goto(`${server.url}?screen-reader&seed=${kSeed}&quick`);
  const toldLinux = linuxScreens(first.cols, first.rows, [], ['--screen-reader']).screens[0] ||
                    { text: '(the Linux binary showed nothing)', cursor: [-1, -1] };
  const toldShown = await waitForScreen(told, (s) => s.text === toldLinux.text && sameCursor(s, toldLinux),
                                        kScreenMs, 'the told opening').catch((error) => ({ error }));
  check(!toldShown.error, '?screen-reader tells the opening as the Linux binary does',
        toldShown.error && `${toldShown.error.message}\n-- Linux shows:\n${toldLinux.text}`);
  check(await told.evaluate(() => window.term.options.screenReaderMode === true),
        "?screen-reader turns on xterm.js's screen reader mode");

  // A window too narrow: the notice, as on Linux at that size; enlarged,
  // the game starts.
  const narrow = await newPage();
  await narrow.setViewport({ width: 560, height: 720 });
  await narrow.goto(`${server.url}?seed=${kSeed}&quick`);
  await narrow.waitForFunction(() => window.term && window.term.buffer.active.getLine(0)
    .translateToString(true) !== '', { timeout: kScreenMs });
  const small = await readScreen(narrow);
  check(small.cols < 80, `the narrow window's terminal has fewer than 80 columns (${small.cols})`);
  const notice = linuxScreens(small.cols, small.rows, []).screens[0] ||
                 { text: '(the Linux binary showed nothing)', cursor: [-1, -1] };
  const shownNotice = await waitForScreen(narrow, (s) => s.text === notice.text, kScreenMs,
                                          'the notice').catch((error) => ({ error }));
  check(!shownNotice.error, 'a narrow window shows the notice, as on Linux',
        shownNotice.error && `${shownNotice.error.message}\n-- Linux shows:\n${notice.text}`);
  await narrow.setViewport({ width: 1000, height: 720 });
  const started = await waitForScreen(narrow, (s) => s.text.includes("What's your name?"),
                                      kScreenMs, 'the game once the window is wide enough')
    .catch((error) => ({ error }));
  check(!started.error, 'enlarged, the window shows the game', started.error && started.error.message);

  // Ctrl-C quits at once, with the status a shell reports for it, and
  // gives the terminal back (the main screen).
  const quit = await newPage();
  await quit.setViewport({ width: 1000, height: 720 });
  await quit.goto(`${server.url}?seed=${kSeed}&quick`);
  await waitForScreen(quit, (s) => s.text.includes("What's your name?"), kScreenMs, 'the name prompt');
  await quit.keyboard.type('Ad\r');
  await waitForScreen(quit, (s) => s.text.includes('For how many days'), kScreenMs, 'the days prompt');
  await quit.keyboard.type('2');
  await quit.keyboard.down('Control');
  await quit.keyboard.press('c');
  await quit.keyboard.up('Control');
  const quitStatus = await quit.waitForFunction(() => window.gameExitStatus, { timeout: kScreenMs })
    .then((handle) => handle.jsonValue()).catch(() => undefined);
  const afterQuit = await readScreen(quit);
  check(quitStatus === 130 && !afterQuit.alternate,
        'Ctrl-C ends the game with status 130, back on the main screen',
        `status ${quitStatus}, ${afterQuit.alternate ? 'alternate' : 'main'} screen`);
  // Ctrl-C cuts the game off, as on a terminal: the next visit offers it
  // (a game cut at its name would hold nothing to go on with).
  await quit.reload();
  const offered = await waitForScreen(quit, (s) => s.text.includes('Go on with it (y/n)?'),
                                      kScreenMs, 'the question after Ctrl-C').catch((error) => ({ error }));
  check(!offered.error && offered.text.includes("Ad's game was cut off before its first day") &&
          offered.text.includes('how many days to play'),
        'after Ctrl-C the next visit offers the game cut off',
        offered.error ? offered.error.message : offered.text);
} finally {
  await browser.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
console.log(failures ? `${failures} check(s) failed` : 'every check passed');
process.exit(failures ? 1 : 0);
