// Drives the browser build in Debian's chromium (headless, SwiftShader WebGL) through
// playwright-core: a static server for build/web/ on 127.0.0.1, a phone-sized touch context
// with its own profile (so IndexedDB outlives reloads and restarts), the page's console lines.
import { chromium } from 'playwright-core';
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';

const here = path.dirname(fileURLToPath(import.meta.url));
export const pageDir = path.resolve(here, '../../build/web');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

// A plain static file server: the page needs no special headers.
export async function serve(dir = pageDir) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const rel = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname).replace(/^\/+/, '');
    const file = path.join(dir, rel);
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

export const phone = { width: 390, height: 844, deviceScaleFactor: 2 };

// A browser with its own profile; `profile` is kept between launches of the same test.
export async function launch(profile) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--autoplay-policy=user-gesture-required'],
    viewport: { width: phone.width, height: phone.height },
    deviceScaleFactor: phone.deviceScaleFactor,
    hasTouch: true,
    isMobile: true,
  });
  return context;
}

export function tempProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'helixdrift-web-'));
}

// A page whose console lines are kept and can be waited for.
export async function open(context, url) {
  const page = context.pages()[0] || (await context.newPage());
  const lines = [];
  const waiters = [];
  const errors = [];
  page.on('console', (m) => {
    const t = m.text();
    lines.push(t);
    if (process.env.HD_WEB_ECHO) console.log('  page: ' + t);
    for (const w of waiters.slice()) if (w.re.test(t)) { waiters.splice(waiters.indexOf(w), 1); w.ok(t); }
  });
  page.on('pageerror', (e) => { errors.push(String(e)); lines.push('pageerror: ' + e); });
  await page.goto(url);
  const waitFor = (re, ms = 60000) => {
    const hit = lines.find((l) => re.test(l));
    if (hit) return Promise.resolve(hit);
    return new Promise((ok, fail) => {
      const w = { re, ok };
      waiters.push(w);
      setTimeout(() => {
        if (waiters.includes(w)) {
          waiters.splice(waiters.indexOf(w), 1);
          fail(new Error(`no console line like ${re} within ${ms} ms; last lines:\n  ${lines.slice(-15).join('\n  ')}`));
        }
      }, ms);
    });
  };
  return { page, lines, errors, waitFor };
}

// Touch through the DevTools protocol, in CSS pixels of the page.
export async function touch(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    down: (x, y) => send('touchStart', [{ x, y, id: 1 }]),
    move: (x, y) => send('touchMove', [{ x, y, id: 1 }]),
    up: () => send('touchEnd', []),
  };
}

// The saved state of the page's store, read with the sqlite3 tool from a copy of its file.
export async function savedPrefs(page) {
  const bytes = await page.evaluate(() => Array.from(FS.readFile('/save/settings.db')));
  const file = path.join(os.tmpdir(), `helixdrift-web-${process.pid}.db`);
  fs.writeFileSync(file, Buffer.from(bytes));
  const wal = await page.evaluate(() => { try { return Array.from(FS.readFile('/save/settings.db-wal')); } catch (e) { return null; } });
  if (wal) fs.writeFileSync(file + '-wal', Buffer.from(wal));
  else fs.rmSync(file + '-wal', { force: true });
  const out = execFileSync('sqlite3', [file, 'PRAGMA quick_check; SELECT key, value FROM prefs;']).toString();
  fs.rmSync(file, { force: true });
  fs.rmSync(file + '-wal', { force: true });
  const [check, ...rows] = out.trim().split('\n');
  const prefs = {};
  for (const r of rows) { const i = r.indexOf('|'); prefs[r.slice(0, i)] = r.slice(i + 1); }
  return { check, prefs };
}

// A screenshot of the canvas; a drawn frame compresses far worse than an empty canvas.
export async function canvasShot(page, file) {
  const png = await page.locator('#canvas').screenshot(file ? { path: file } : {});
  return png;
}
export const kDrawnPngBytes = 20000;

export async function exited(page, waitFor, ms) {
  await waitFor(/^helixdrift: exited with status/, ms);
  await page.waitForFunction(() => window.hdSaved === true, null, { timeout: 30000 });
  return page.evaluate(() => window.hdExit);
}

export async function worldDump(page) {
  return JSON.parse(await page.evaluate(() => new TextDecoder().decode(FS.readFile('/tmp/world.json'))));
}

export function fail(message) {
  console.error('web-test: FAILED: ' + message);
  process.exit(1);
}
