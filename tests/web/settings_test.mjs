// Settings that stay on the page: ?keep keeps the address's ways of
// showing the game in the browser's storage, so that a later visit with
// no option in its address plays told in sentences (?screen-reader kept),
// ?no-screen-reader in the address overrides the kept setting, and a
// later ?keep replaces what was kept.
//
//   node settings_test.mjs PAGE_DIR
import { checker, serve, launch, waitForScreen } from './browser.mjs';

const [pageDir] = process.argv.slice(2);
const kScreenMs = 20000;
const { check, failed } = checker();

// Told, the name's question is a line of its own; drawn, it follows the
// greeting on the same row.
const told = (text) => text.split('\n').some((line) => line.trim() === "What's your name?");
const drawn = (text) => text.includes("Welcome to the Squeezeborough. What's your name?");

const server = await serve(pageDir);
const browser = await launch();
try {
  const context = await browser.createBrowserContext();  // storage of its own
  const page = await context.newPage();
  await page.setViewport({ width: 1100, height: 1000 });
  // A visit left at its first question is a game cut off: the next visit
  // offers it first, and is told no. Told lines stay on the screen, so
  // only what follows the last offer counts.
  const afterOffer = (text) => text.slice(Math.max(0, text.lastIndexOf('Go on with it')));
  const pending = (text) => text.includes('Go on with it') &&
    !told(afterOffer(text)) && !drawn(afterOffer(text));
  const visit = async (query, what) => {
    await page.goto(`${server.url}index.html${query}`);
    for (;;) {
      const shown = await waitForScreen(page, (s) => pending(s.text) || told(afterOffer(s.text)) ||
                                                     drawn(afterOffer(s.text)), kScreenMs, what);
      if (!pending(shown.text)) return { text: afterOffer(shown.text) };
      await page.keyboard.type('n\r');
      // Answered once the name's question follows, or another offer does.
      await waitForScreen(page, (s) => !pending(s.text) || s.text.split('Go on with it').length > 2,
                          kScreenMs, `${what}, the offer declined`);
    }
  };
  // ?quick in every address but those that check what was kept, so that
  // no opening takes its 14 s.
  let shown = await visit('?quick', 'a first visit');
  check(drawn(shown.text), 'with nothing kept the game is drawn', shown.text);
  shown = await visit('?screen-reader&quick&keep', 'the visit that keeps');
  check(told(shown.text), 'the visit that keeps is told', shown.text);
  shown = await visit('', 'a later visit');
  check(told(shown.text), 'a later visit with no option is told, as kept', shown.text);
  shown = await visit('?no-screen-reader&quick', 'a visit that overrides');
  check(drawn(shown.text), '?no-screen-reader overrides the kept setting', shown.text);
  shown = await visit('?keep&quick', 'a visit that keeps less');
  shown = await visit('', 'a visit after it');
  check(drawn(shown.text), 'a ?keep without ?screen-reader forgets it', shown.text);
  await context.close();
} catch (error) {
  check(false, 'the page played', String(error));
} finally {
  await browser.close();
  server.close();
}
process.exit(failed() ? 1 : 0);
