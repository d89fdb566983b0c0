// The web page as a visitor loads it, against a floor page built beside it
// (xterm.js alone writing one line): the bytes each visit takes from the
// network, every file the server sent whole (the page's, its service
// worker's, the browser's own fetches such as the manifest), compressed
// as a server would send them (gzip -9, brotli); and the time from
// navigation to the first screen in headless Chromium. A first visit is a
// fresh browser context (no cache, no storage), left until the page's
// service worker has kept its files; a second visit is the same context
// navigating to the page again. The server answers as a static host does
// (ETag, no-cache): a file the browser has kept costs a 304 and no body.
// Each page is visited afresh several times, in turn.
//
//   node bench.mjs WEB_BUILD_DIR [LOADS]
import { readFileSync } from 'node:fs';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { serve, launch } from './browser.mjs';

const [buildDir, loadsArg] = process.argv.slice(2);
const loads = Number(loadsArg || 7);
let sent = [];  // the files the server sent whole since the last look
const server = await serve(buildDir, (path, status, file) => {
  if (status === 200) sent.push({ path, file });
});
const browser = await launch();

const sizes = new Map();
function sizeOf(file) {
  if (!sizes.has(file)) {
    const body = readFileSync(file);
    sizes.set(file, {
      raw: body.length,
      gzip: gzipSync(body, { level: 9 }).length,
      brotli: brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length,
    });
  }
  return sizes.get(file);
}
function bytes(files) {
  const total = { raw: 0, gzip: 0, brotli: 0 };
  for (const { file } of files)
    for (const kind of Object.keys(total)) total[kind] += sizeOf(file)[kind];
  return total;
}

// One visit in page: what was sent for it and its first screen, in ms
// from the navigation.
async function visit(page, path, kept) {
  sent = [];
  await page.goto(server.url + path);
  await page.waitForFunction(() => window.firstScreenMs !== undefined, { timeout: 60000 });
  const ms = await page.evaluate(() => window.firstScreenMs);
  if (kept) await page.waitForFunction(() => window.offlineReady === true, { timeout: 60000 });
  return { files: sent, ms };
}

// A first visit and a second: {first, second}.
async function visitTwice(path, kept) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1000, height: 720 });
  const first = await visit(page, path, kept);
  const second = await visit(page, path, false);
  await context.close();
  return { first, second };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const range = (values) => `${Math.min(...values).toFixed(0)} to ${Math.max(...values).toFixed(0)}`;

try {
  const runs = { game: [], floor: [] };
  await visitTwice('page/', true);  // the browser's own start-up is not the page's
  for (let i = 0; i < loads; ++i) {
    runs.game.push(await visitTwice('page/', true));
    runs.floor.push(await visitTwice('floor/', false));
  }
  const last = { game: runs.game.at(-1), floor: runs.floor.at(-1) };
  const names = (files) => files.map(({ path }) => path).join(' ');
  console.log(`files sent for the game page's first visit: ${names(last.game.first.files)}`);
  console.log(`files sent for the floor page's first visit: ${names(last.floor.first.files)}`);
  console.log(`files sent for the game page's second visit: ${names(last.game.second.files) || 'none'}`);
  console.log(`files sent for the floor page's second visit: ${names(last.floor.second.files) || 'none'}`);
  for (const visitName of ['first', 'second']) {
    const game = bytes(last.game[visitName].files);
    const floor = bytes(last.floor[visitName].files);
    for (const kind of ['raw', 'gzip', 'brotli']) {
      const ratio = floor[kind] ? `${(game[kind] / floor[kind]).toFixed(2)}x` : '-';
      console.log(`bytes of a ${visitName} visit, ${kind.padEnd(6)}: game ${kb(game[kind]).padStart(9)}, ` +
                  `floor ${kb(floor[kind]).padStart(9)}: ${ratio}`);
    }
  }
  for (const visitName of ['first', 'second']) {
    const game = runs.game.map((run) => run[visitName].ms);
    const floor = runs.floor.map((run) => run[visitName].ms);
    console.log(`navigation to the first screen, ${visitName} visit (median of ${loads}): game ` +
                `${median(game).toFixed(0)} ms (${range(game)}), floor ${median(floor).toFixed(0)} ms ` +
                `(${range(floor)}): ${(median(game) / median(floor)).toFixed(2)}x`);
  }
} finally {
  await browser.close();
  server.close();
}
