// The web page in headless Chromium, against the Linux binary: a whole
// fixed game (seed, answers, keys) played on the page, each screen it
// waits for compared with the one the Linux binary shows for the same
// keys on a pseudo-terminal of the same size (tests/web/linux_screens.cpp,
// run here, now): the text, the cursor, the colours of every cell with ink
// and the background of every cell. Midway the tab is reloaded, and the
// game, kept as it went, is taken up again where it was. Then the hall of
// fame after the game, in the page's words (its seeds as links that start
// their game in place), again after a reload (IndexedDB); a recording
// watched to its end; a new game without reloading the page; an option
// the game refuses, told once; the page's notice in a window too small;
// and Ctrl-C.
//
//   node play_test.mjs PAGE_DIR SCREENS_TOOL
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve, launch, readScreen, waitForScreen, checks } from './browser.mjs';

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
const { check, finish } = checks();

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

// The shell's text in the page's words: the command a terminal would type
// to play a game again is the page's link; the game's own prefix for its
// messages is dropped.
const inPageWords = (text) => text
  .replace('Dates are UTC. To play a game again: squeezeborough --seed SEED, and the',
           'Dates are UTC. To play a game again: its Seed/game link (?seed=SEED), and the')
  .replace(/^squeezeborough: /gm, '');

// A mark that lives as long as the page: gone after a reload.
const markPage = (page) => page.evaluate(() => { window.samePage = true; });
const samePage = (page) => page.evaluate(() => window.samePage === true);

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
  const expectedEnd = masked(inPageWords(linux.final.text));
  const end = await waitForScreen(page, (s) => masked(s.text).startsWith(expectedEnd + '\n'),
                                  kScreenMs, 'the hall of fame after the game')
    .catch((error) => ({ error }));
  check(!end.error, 'the hall of fame after the game as on Linux',
        end.error && `${end.error.message}\n-- Linux shows:\n${linux.final.text}`);
  check(!end.error && /Ada Lovelace/.test(expectedEnd) && !end.alternate,
        'the game is in it, on the main screen');

  // Its seed is a link to its game: followed, the game starts on this
  // page, not reloaded, with the seed in the address.
  await markPage(page);
  const linkAt = await page.evaluate(() => {
    const buffer = window.term.buffer.active;
    for (let y = 0; y < buffer.length; ++y) {
      const text = buffer.getLine(y).translateToString(true);
      const at = text.indexOf(' 7/1');
      if (at >= 0 && text.includes('Ada Lovelace')) return { x: at + 1, y: y - buffer.viewportY };
    }
    return null;
  });
  const cell = await page.evaluate(() => {
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
    return { left: screen.left, top: screen.top, width: screen.width / window.term.cols,
             height: screen.height / window.term.rows };
  });
  if (linkAt) {
    const x = cell.left + (linkAt.x + 1.5) * cell.width;
    const y = cell.top + (linkAt.y + 0.5) * cell.height;
    await page.mouse.move(x, y);
    await page.mouse.move(x + 1, y);
    await page.mouse.click(x + 1, y);
  }
  const followed = await waitForScreen(page, (s) => s.text.includes("What's your name?"), kScreenMs,
                                       "the seed's game").catch((error) => ({ error }));
  const address = new URL(page.url());
  check(linkAt && !followed.error && address.searchParams.get('seed') === '7' &&
        await samePage(page),
        "the hall's seed 7/1 is a link that starts that game on this page, ?seed=7 in the address",
        followed.error ? followed.error.message : `at ${JSON.stringify(linkAt)}, ${page.url()}`);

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
  // itself up to its last screen (the verdict), under which it says that
  // the recording ends there; a key ends it, and then offers a new game.
  await page.goto(`${server.url}?replay=1&quick`);
  const verdict = linux.screens[kRecordingStep + 1];
  // The verdict's last rows, scrolled up by the lines under them.
  const ending = /\n\n {2}The recording of Ada Lovelace's game ends here\.\n {2}It was played on \d{4}-\d\d-\d\d at \d\d:\d\d UTC\.\n {2}Press any key to continue \. \. \.$/;
  const verdictEnd = verdict.text.split('\n').slice(-5).join('\n');
  const watched = await waitForScreen(page, (s) => ending.test(s.text) &&
                                      s.text.slice(0, s.text.search(ending)).endsWith(verdictEnd),
                                      kScreenMs, 'the recording watched to its end')
    .catch((error) => ({ error }));
  check(!watched.error, '?replay=1 plays the recorded game again to its verdict, as on Linux, ' +
        'and says there that the recording ends',
        watched.error && `${watched.error.message}\n-- Linux shows:\n${verdict.text}`);
  await markPage(page);
  await typeKeys(page, ' ');
  const watchStatus = await page.waitForFunction(() => window.gameExitStatus !== undefined,
                                                 { timeout: kScreenMs })
    .then(() => page.evaluate(() => window.gameExitStatus)).catch(() => undefined);
  check(watchStatus === 0, 'a key ends the watching', `status ${watchStatus}`);
  const offer = await waitForScreen(page, (s) => s.text.endsWith('Press any key for a new game.'),
                                    kScreenMs, 'the offer of a new game').catch((error) => ({ error }));
  check(!offer.error, 'after the recording the page offers a new game', offer.error && offer.error.message);
  await typeKeys(page, ' ');
  // The game the link started, left by the reload, is offered first.
  const leftGame = await waitForScreen(page, (s) => s.text.includes("Go on with it (y/n)?"), kScreenMs,
                                      'the cut-off game').catch((error) => ({ error }));
  if (!leftGame.error) await typeKeys(page, "n\r");
  const fresh = await waitForScreen(page, (s) => s.text.includes("What's your name?"), kScreenMs,
                                    'the new game').catch((error) => ({ error }));
  check(!fresh.error && await samePage(page) && !new URL(page.url()).searchParams.has('replay'),
        'a key starts a new game on the same page, the recording no longer in the address',
        fresh.error ? fresh.error.message : page.url());
  // This tab stays at the new game, holding it: the tabs below are not
  // offered it.

  // An option the game refuses (?seed=abc) is told once, in the page's
  // words; the next game starts without it, not into the same error.
  // (A browser context of its own: its storage is its own.)
  const refusing = await (await browser.createBrowserContext()).newPage();
  refusing.on('pageerror', (e) => check(false, `no error on the page: ${e.message}`));
  await refusing.setViewport({ width: 1000, height: 720 });
  await refusing.goto(`${server.url}?seed=abc&quick`);
  const refused = await waitForScreen(refusing, (s) => s.text.endsWith('Press any key for a new game.'),
                                      kScreenMs, 'the refusal').catch((error) => ({ error, text: '' }));
  check(!refused.error && refused.text.includes("invalid seed 'abc'") &&
        refused.text.includes('?seed=N') && !refused.text.includes('--help') &&
        !refused.text.includes('squeezeborough: '),
        '?seed=abc is told as an error in the page\'s words, not the shell\'s',
        refused.error ? refused.error.message : refused.text);
  await markPage(refusing);
  await typeKeys(refusing, ' ');
  const past = await waitForScreen(refusing, (s) => s.text.includes("What's your name?"), kScreenMs,
                                   'a game after the refusal').catch((error) => ({ error }));
  const after = new URL(refusing.url());
  check(!past.error && await samePage(refusing) && !after.searchParams.has('seed') &&
        after.searchParams.has('quick'),
        'a key then starts a game without the seed refused, the other options kept',
        past.error ? past.error.message : refusing.url());
  await refusing.browserContext().close();

  // ?screen-reader: the game told in lines, as the Linux binary tells it
  // with --screen-reader, and xterm.js's screen reader mode on. The game
  // that ended is not offered again: its journal went with it.
  const told = await newPage();
  await told.setViewport({ width: 1000, height: 720 });
  await told.goto(`${server.url}?screen-reader&seed=${kSeed}&quick`);
  // The page sets the told lines at blanks to its width: the same words
  // as the Linux binary tells where no line is cut (200 columns), in lines
  // that each fit the page's terminal.
  const toldSize = await readScreen(told);
  const toldLinux = linuxScreens(200, toldSize.rows, [], ['--screen-reader']).screens[0] ||
                    { text: '(the Linux binary showed nothing)', cursor: [-1, -1] };
  const wordsOf = (text) => text.split(/\s+/).filter((word) => word).join(' ');
  const toldShown = await waitForScreen(told, (s) => wordsOf(s.text) === wordsOf(toldLinux.text) &&
                                        s.text.endsWith("What's your name?"), kScreenMs,
                                        'the told opening').catch((error) => ({ error }));
  check(!toldShown.error, '?screen-reader tells the opening as the Linux binary does',
        toldShown.error && `${toldShown.error.message}\n-- Linux shows:\n${toldLinux.text}`);
  const toldLines = toldShown.error ? [] : toldShown.text.split('\n');
  const whole = new Set(wordsOf(toldLinux.text).split(' '));
  check(toldLines.length > 0 && toldLines.every((line) => line.length <= toldShown.cols &&
                                                 line.split(' ').every((w) => !w || whole.has(w))),
        'each told line fits the terminal, no word cut at its edge', toldShown.text);
  check(await told.evaluate(() => window.term.options.screenReaderMode === true),
        "?screen-reader turns on xterm.js's screen reader mode");

  // A window too small for 80 x 24 even at the least font (12 px: cells
  // of about 7 x 14 pixels): the page's notice says what to do, the
  // game waits under it; enlarged, the game goes on, the keys typed at
  // the notice kept.
  const narrow = await newPage();
  await narrow.setViewport({ width: 500, height: 720 });
  await narrow.goto(`${server.url}?seed=${kSeed}&quick`);
  const noticeShown = () => narrow.evaluate(() => {
    const notice = document.getElementById('notice');
    return notice.offsetParent !== null ? notice.textContent : '';
  });
  await narrow.waitForFunction(() => document.getElementById('notice').offsetParent !== null,
                               { timeout: kScreenMs }).catch(() => {});
  const words = await noticeShown();
  const hidden = await narrow.evaluate(() =>
    getComputedStyle(document.getElementById('terminal')).opacity === '0');
  check(/needs a window of at least \d+ x \d+ pixels/.test(words) && words.includes('Make the window larger') &&
        words.includes('this one leaves 500 x 720') && hidden,
        'a window too small shows the page\'s notice instead of the terminal, saying what to do', words);
  await narrow.waitForFunction(() => window.gameExitStatus === undefined && window.term &&
                               window.term.buffer.active.type === 'alternate', { timeout: kScreenMs })
    .catch(() => {});
  await narrow.keyboard.type('Bo');
  await narrow.setViewport({ width: 1000, height: 720 });
  const started = await waitForScreen(narrow, (s) => s.text.includes("What's your name? Bo"),
                                      kScreenMs, 'the game once the window is large enough')
    .catch((error) => ({ error }));
  check(!started.error && (await noticeShown()) === '',
        'enlarged, the window shows the game, with what was typed at the notice',
        started.error && started.error.message);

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
finish();
