// What the browser tests and the benchmark share: a static server for a
// folder (as any web host serves it), headless Chromium driven by
// puppeteer-core, and the page's terminal read from window.term's buffer.
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '../../web/package.json'));
const puppeteer = require('puppeteer-core');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// Serves root on 127.0.0.1 at a free port, as a static host does: each
// file with a validator (ETag) and "no-cache", so that a browser may keep
// it but asks whether it is still the one (304 if so). served, when
// given, is told of every answer: (path, status, file or null).
// Resolves to {url, close}; close also cuts the connections kept open,
// as a server gone does.
export function serve(root, served = () => {}) {
  root = resolve(root);
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    let file = join(root, path);
    if (!file.startsWith(root)) { res.writeHead(403); return res.end(); }
    try {
      if (statSync(file).isDirectory()) file = join(file, 'index.html');
      const stat = statSync(file);
      const tag = `"${stat.size.toString(16)}-${stat.mtimeMs.toString(16)}"`;
      const headers = { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-cache', ETag: tag };
      if (req.headers['if-none-match'] === tag) {
        served(path, 304, file);
        res.writeHead(304, headers);
        return res.end();
      }
      const body = readFileSync(file);
      served(path, 200, file);
      res.writeHead(200, headers);
      res.end(body);
    } catch {
      served(path, 404, null);
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => {
    ok({ url: `http://127.0.0.1:${server.address().port}/`,
         close: () => { server.close(); server.closeAllConnections(); } });
  }));
}

// Headless Chromium with a profile of its own (removed by close): no
// network but the page's, no sandbox (root in CI).
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'squeeze-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--headless', '--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run',
           '--disable-default-apps', '--disable-extensions', `--user-data-dir=${profile}`],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => { await close(); rmSync(profile, { recursive: true, force: true }); };
  return browser;
}

// The terminal's screen as the Linux tests read theirs: the text of each
// row (trailing blanks dropped), trailing blank rows dropped, and each
// cell's colours as console attributes (1 blue, 2 green, 4 red, 8 bright;
// -1 the default), with the cursor.
export function readScreen(page) {
  return page.evaluate(() => {
    const term = window.term;
    if (!term) return null;
    const buffer = term.buffer.active;
    // xterm's palette order (red 1, blue 4) to the console's (blue 1, red 4).
    const attr = (palette, index) => {
      if (!palette) return -1;
      return (index & 8) | ((index & 1) << 2) | (index & 2) | ((index & 4) >> 2);
    };
    const rows = [];
    const fg = [];
    const bg = [];
    for (let y = 0; y < term.rows; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      // Trailing blanks dropped, written or not (libvterm's rows drop both).
      rows.push(line ? line.translateToString(true).replace(/ +$/, '') : '');
      const f = [];
      const b = [];
      for (let x = 0; x < term.cols; ++x) {
        const cell = line && line.getCell(x);
        f.push(cell ? attr(cell.isFgPalette(), cell.getFgColor()) : -1);
        b.push(cell ? attr(cell.isBgPalette(), cell.getBgColor()) : -1);
      }
      fg.push(f);
      bg.push(b);
    }
    while (rows.length && rows[rows.length - 1] === '') rows.pop();
    return { cols: term.cols, rows: term.rows, text: rows.join('\n'), fg, bg,
             cursor: [buffer.cursorX, buffer.cursorY], alternate: buffer.type === 'alternate' };
  });
}

// Waits until test(screen) holds, reading the screen at every frame the
// terminal draws (no fixed sleep); throws with the last screen when it
// does not within ms.
export async function waitForScreen(page, test, ms, what) {
  const deadline = Date.now() + ms;
  let screen = null;
  for (;;) {
    screen = await readScreen(page);
    if (screen && test(screen)) return screen;
    if (Date.now() > deadline)
      throw new Error(`${what}: not shown within ${ms} ms; the page shows:\n${screen && screen.text}`);
    // One frame of the page: the next chance for xterm.js to have parsed more.
    await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => ok())));
  }
}

// A test's checks, each printed as it is made; failed() counts the ones
// that failed.
export function checker() {
  let failures = 0;
  const check = (ok, what, detail = '') => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
    if (!ok) {
      failures += 1;
      if (detail) console.log(detail);
    }
  };
  return { check, failed: () => failures };
}

// The checks of a browser test: each printed "ok" or "FAIL" (with what
// shows why), and at the end the exit status, 1 if any failed.
export function checks() {
  const { check, failed } = checker();
  return {
    check,
    finish() {
      console.log(failed() ? `${failed()} check(s) failed` : 'every check passed');
      process.exit(failed() ? 1 : 0);
    },
  };
}
