// The web page as a visitor loads it, against a floor page built beside it
// (xterm.js alone writing one line): the bytes of every file each page
// loads, compressed as a server would send them (gzip -9, brotli), and the
// time from navigation to the first screen in headless Chromium, each page
// loaded afresh (no cache, no storage) several times in turn.
//
//   node bench.mjs WEB_BUILD_DIR [LOADS]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { serve, launch } from './browser.mjs';

const [buildDir, loadsArg] = process.argv.slice(2);
const loads = Number(loadsArg || 7);
const server = await serve(buildDir);
const browser = await launch();

// One fresh load: the files the page fetched (paths under buildDir) and
// its first screen, in ms from the navigation.
async function load(path) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1000, height: 720 });
  const files = new Set();
  page.on('response', (response) => {
    if (response.status() === 200) files.add(new URL(response.url()).pathname);
  });
  await page.goto(server.url + path);
  await page.waitForFunction(() => window.firstScreenMs !== undefined, { timeout: 60000 });
  const ms = await page.evaluate(() => window.firstScreenMs);
  await context.close();
  return { files: [...files], ms };
}

function sizes(files) {
  let raw = 0, gzip = 0, brotli = 0;
  for (const file of files) {
    const body = readFileSync(join(buildDir, file.endsWith('/') ? file + 'index.html' : file));
    raw += body.length;
    gzip += gzipSync(body, { level: 9 }).length;
    brotli += brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  }
  return { raw, gzip, brotli };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

try {
  const runs = { game: [], floor: [] };
  let files = {};
  await load('page/');  // the browser's own start-up is not the page's
  for (let i = 0; i < loads; ++i) {
    for (const [name, path] of [['game', 'page/'], ['floor', 'floor/']]) {
      const run = await load(path);
      runs[name].push(run.ms);
      files[name] = run.files;
    }
  }
  const game = sizes(files.game);
  const floor = sizes(files.floor);
  const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
  console.log(`files the game page loads: ${files.game.join(' ')}`);
  console.log(`files the floor page loads: ${files.floor.join(' ')}`);
  for (const kind of ['raw', 'gzip', 'brotli']) {
    console.log(`bytes, ${kind.padEnd(6)}: game ${kb(game[kind]).padStart(9)}, floor ` +
                `${kb(floor[kind]).padStart(9)}: ${(game[kind] / floor[kind]).toFixed(2)}x`);
  }
  const gameMs = median(runs.game);
  const floorMs = median(runs.floor);
  console.log(`navigation to the first screen (median of ${loads}): game ${gameMs.toFixed(0)} ms ` +
              `(${Math.min(...runs.game).toFixed(0)} to ${Math.max(...runs.game).toFixed(0)}), floor ` +
              `${floorMs.toFixed(0)} ms (${Math.min(...runs.floor).toFixed(0)} to ` +
              `${Math.max(...runs.floor).toFixed(0)}): ${(gameMs / floorMs).toFixed(2)}x`);
} finally {
  await browser.close();
  server.close();
}
