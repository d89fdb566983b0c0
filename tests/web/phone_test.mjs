// The web page on a phone (Chromium's emulation: touch, a mobile screen
// at scale 3): a whole fixed game played with taps on the page's keys
// alone, to the verdict and the hall of fame, and a new game from the
// "Go on" key. Sideways the game is drawn at 80 x 24 with the keys along
// the right edge; upright it is told in sentences, the keys along the
// bottom. Every key is 44 CSS pixels or more, and the phone's own
// keyboard is never asked for.
//
//   node phone_test.mjs PAGE_DIR sideways|upright [SCREENSHOT_DIR]
import { join } from 'node:path';
import { serve, launch, waitForScreen, checks } from './browser.mjs';

const [pageDir, orientation, shots] = process.argv.slice(2);
const sideways = orientation === 'sideways';
const kScreenMs = 20000;
const { check, finish } = checks();

// Seed 7, two days: each question as the game asks it (drawn, told), and
// the keys tapped for it. The name is digits: the bar has no letters
// (its "abc" key raises the phone's keyboard, which taps alone avoid).
const day = (sugar, lemons, water, price) => [
  ['How many 1kg bags of sugar', 'How many 1 kg bags of sugar?', [sugar, 'Enter']],
  ['How many Lemons', 'How many lemons?', [lemons, 'Enter']],
  ['How many liters of water', 'How many liters of water?', [water, 'Enter']],
  ['How much is a glass', 'Price of a glass, in cents', [...price, 'Enter']],
  ['Press any key', 'Press any key to continue.', ['Go on']],
];
const kGame = [
  ["What's your name?", "What's your name?", ['4', '2', 'Enter']],
  ['For how many days', 'For how many days would you like to play?', ['2', 'Enter']],
  ['How much dough', 'How much dough would you like to be rolling in', ['2', '5', 'Enter']],
  ...day('1', '2', '1', ['1', '0']),
  ...day('1', '2', '1', ['2', '0']),
  ['play again (y/n)?', 'Do you want to play again? (y or n)', ['n', 'Enter']],
  ['Press any key', 'Press any key to continue.', ['Go on']],
];

// The game waits at the question: it stands in the few rows that end at
// the cursor's (drawn in the shop's box, or told in lines set to the
// width).
function asks(screen, question) {
  const [, y] = screen.cursor;
  const near = screen.text.split('\n').slice(Math.max(0, y - 4), y + 1);
  return near.join(' ').replace(/\s+/g, ' ').includes(question);
}

const server = await serve(pageDir);
const browser = await launch();
try {
  const page = await browser.newPage();
  page.on('pageerror', (e) => check(false, `no error on the page: ${e.message}`));
  await page.setViewport({ width: sideways ? 844 : 390, height: sideways ? 390 : 844,
                           deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                           isLandscape: sideways });
  await page.goto(`${server.url}?seed=7&quick`);
  const first = await waitForScreen(page, (s) => s.text.includes("What's your name?"), kScreenMs,
                                    'the name question');
  await page.evaluate(() => { window.samePage = true; });

  // The keys: each one the game needs, 44 CSS pixels or more, at the
  // edge the orientation gives them.
  const keys = await page.evaluate(() => [...document.querySelectorAll('#keys button')]
    .filter((button) => button.offsetParent !== null)
    .map((button) => ({ key: button.dataset.key, ...button.getBoundingClientRect().toJSON() })));
  const names = keys.map((key) => key.key);
  const needed = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '\u232b', 'Enter', 'y', 'n',
                  'Go on', ...(sideways ? [] : ['?'])];
  check(needed.every((name) => names.includes(name)), `the keys the game needs: ${names.join(' ')}`);
  check(sideways === !names.includes('?'), `"?" (what stands, said) only where the game is told`);
  const small = keys.filter((key) => key.width < 44 || key.height < 44);
  check(small.length === 0, 'every key is 44 x 44 CSS pixels or more', JSON.stringify(small));
  const terminal = await page.evaluate(() =>
    document.getElementById('terminal').getBoundingClientRect().toJSON());
  const edge = sideways ? keys.every((key) => key.left >= terminal.right)
                        : keys.every((key) => key.top >= terminal.bottom);
  check(edge, `the keys are along the ${sideways ? 'right' : 'bottom'} edge, clear of the game`);
  check(await page.evaluate(() => window.term.textarea.getAttribute('inputmode') === 'none'),
        "the terminal's input raises no keyboard of the phone's");

  if (sideways) {
    check(first.cols === 80 && first.rows === 24 && first.alternate,
          `sideways the game is drawn at 80 x 24 (${first.cols} x ${first.rows})`);
  } else {
    check(first.cols < 80 && !first.alternate && first.text.startsWith('Upright, the game is told'),
          `upright the game is told in lines of ${first.cols} columns, and says how to see its pictures`,
          first.text);
  }

  // The game, with taps alone.
  let shown = first;
  for (const [drawn, told, taps] of kGame) {
    const question = sideways ? drawn : told;
    shown = await waitForScreen(page, (s) => asks(s, question), kScreenMs, question)
      .catch((error) => ({ error }));
    if (shown.error) {
      check(false, `the game asks: ${question}`, shown.error.message);
      break;
    }
    if (question.startsWith('Do you want') || question.startsWith('play again')) {
      check(/You (win|lose)/.test(shown.text), 'the verdict', shown.text);
      if (shots) await page.screenshot({ path: join(shots, `phone-${orientation}-verdict.png`) });
    }
    for (const tap of taps) await page.tap(`#keys button[data-key="${tap}"]`);
  }
  const hall = await waitForScreen(page, (s) => s.text.includes('Press any key for a new game.'),
                                   kScreenMs, 'the hall of fame').catch((error) => ({ error }));
  // Upright its lines are set to the width: its start may be above the
  // screen, in the scrollback. Sideways it is the drawn game's table, this
  // game marked at rank 1; upright, told, the sentence of the game's place.
  const everything = await page.evaluate(() => {
    const buffer = window.term.buffer.active;
    const lines = [];
    for (let y = 0; y < buffer.length; ++y) lines.push(buffer.getLine(y).translateToString(true));
    return lines.join('\n');
  });
  const hallText = sideways
    ? everything.slice(everything.lastIndexOf('Squeezeborough hall of fame'))
    : everything.slice(everything.lastIndexOf('Your game is number')).replace(/\s+/g, ' ');
  const inIt = sideways ? /^> +1 +42 /m : /^Your game is number 1 of 1 in the hall of fame/;
  check(!hall.error && hallText.includes('Press any key for a new game.') && inIt.test(hallText),
        'the hall of fame after the game, with the game in it',
        hall.error ? hall.error.message : hallText);
  if (shots) await page.screenshot({ path: join(shots, `phone-${orientation}-hall.png`) });
  check(await page.evaluate(() => window.gameExitStatus === 0), 'the game ended with status 0');

  // "Go on" starts a new game on the same page.
  await page.tap('#keys button[data-key="Go on"]');
  const again = await waitForScreen(page, (s) => s.text.includes("What's your name?"), kScreenMs,
                                    'a new game').catch((error) => ({ error }));
  check(!again.error && await page.evaluate(() => window.samePage === true),
        '"Go on" then starts a new game, the page not reloaded', again.error && again.error.message);

  // A drawn game turned upright waits under the page's notice, which says
  // to turn the phone back; turned back, it goes on where it was.
  if (sideways) {
    const upright = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
    await page.setViewport(upright);
    const notice = await page.waitForFunction(() => {
      const stage = document.getElementById('stage');
      return stage.classList.contains('noticed') && document.getElementById('notice').textContent;
    }, { timeout: kScreenMs }).then((handle) => handle.jsonValue(), () => '');
    check(notice === 'Turn your phone sideways to go on with the game.',
          'turned upright mid-game, the page says to turn the phone sideways', notice);
    await page.tap('#keys button[data-key="7"]');
    await page.setViewport({ ...upright, width: 844, height: 390, isLandscape: true });
    const back = await waitForScreen(page, (s) => s.text.includes("What's your name? 7") &&
                                     s.cols === 80 && s.rows === 24, kScreenMs, 'the game again')
      .catch((error) => ({ error }));
    check(!back.error, 'turned back, the game goes on, with the key tapped meanwhile',
          back.error && back.error.message);
  }
} finally {
  await browser.close();
  server.close();
}
finish();
