// What the game's browser tests share: the web build staged and served on loopback, a player's
// browser profile that opens the game with arguments and reads its lines, touches and drags,
// screenshots read back as pixels, and a collector of the desktop build on loopback.

import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { once } from 'node:events';

import { launchChromium } from '../../../tools/web/browser.mjs';
import { pageUrl } from '../../../tools/web/page_url.mjs';
import { closeServer, serveSite } from '../../../tools/web/server.mjs';
import { repoRoot, stage } from '../../../tools/web/stage.mjs';

const gameBuild = process.env.ORVANE_WEB_GAME ?? join(repoRoot, 'build/web/apps');
export const desktopBuild = process.env.ORVANE_DESKTOP_BUILD ?? join(repoRoot, 'build/default');

export async function servedGame() {
  if (!existsSync(join(gameBuild, 'orvane-runner.wasm'))) {
    throw new Error(`no web build in ${gameBuild}: run tools/web/build.sh`);
  }
  const dir = await mkdtemp(join(tmpdir(), 'orvane-game-test-'));
  await stage(gameBuild, dir);
  const { server, port } = await serveSite({ root: dir });
  return {
    port,
    launch: () => launchChromium(),
    close: async () => {
      await closeServer(server);
      await rm(dir, { recursive: true, force: true });
    },
  };
}

// A phone-sized browser profile of its own (its own saved data) on the served game.
export async function session(site, browser, { refuseStorage = false } = {}) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  // A private window's refusal, as the page meets it: no persistent storage to open.
  if (refuseStorage) await context.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
  let page = null;
  let lines = [];
  let waiters = [];
  const heard = (line) => {
    lines.push(line);
    waiters = waiters.filter((waiter) => !waiter(line));
  };
  const open = async (args) => {
    await page?.close();
    lines = [];
    page = await context.newPage();
    page.on('console', (message) => {
      if (message.type() === 'log' || message.type() === 'error') heard(message.text());
    });
    await page.goto(pageUrl(site.port, args));
  };
  const self = {
    get page() { return page; },
    open,
    // Resolves once a line matching `pattern` has been printed, or throws after `seconds`.
    waitForLine: (pattern, seconds = 60) => new Promise((resolve, reject) => {
      const found = lines.find((line) => pattern.test(line));
      if (found) return resolve(found);
      const timer = setTimeout(() => reject(new Error(`no line matching ${pattern} in ${seconds} s:\n${lines.join('\n')}`)), seconds * 1000);
      waiters.push((line) => {
        if (!pattern.test(line)) return false;
        clearTimeout(timer);
        resolve(line);
        return true;
      });
    }),
    // Plays the game with `args` to its exit: its code and everything it printed.
    run: async (args, seconds = 150) => {
      await open(args);
      await page.waitForFunction(() => window.orvaneExitCode !== undefined, null, { timeout: seconds * 1000 });
      const code = await page.evaluate(() => window.orvaneExitCode);
      // What the last commits asked to keep is copied to storage once the page's thread is free.
      await page.waitForFunction(() => !globalThis.Module?.orvaneSaves?.syncing, null, { timeout: 5000 }).catch(() => {});
      await page.waitForTimeout(300);
      return { code, output: lines.join('\n') };
    },
    // A finger put down at `from`, moved by `by` over `seconds`, then lifted.
    drag: async ({ from, by, seconds }) => {
      const cdp = await context.newCDPSession(page);
      const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
        { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
      await touch('touchStart', ...from);
      const steps = Math.round(seconds * 30);
      for (let step = 1; step <= steps; ++step) {
        await touch('touchMove', from[0] + (by[0] * step) / steps, from[1] + (by[1] * step) / steps);
        await page.waitForTimeout(1000 / 30);
      }
      await touch('touchEnd');
      await cdp.detach();
    },
    close: () => context.close(),
  };
  return self;
}

// The page as the player sees it, as RGBA pixels (decoded by the browser itself).
export async function decodedScreenshot(page) {
  const png = (await page.screenshot()).toString('base64');
  const decoder = await page.context().newPage();
  try {
    return await decoder.evaluate(async (base64) => {
      const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return { width: image.width, height: image.height, data: Array.from(context.getImageData(0, 0, image.width, image.height).data) };
    }, png);
  } finally {
    await decoder.close();
  }
}

const near = (picture, index, { rgb, tolerance }) =>
  rgb.every((value, channel) => Math.abs(picture.data[index * 4 + channel] - value) <= tolerance);

// The pixels of `colour` between the fractions `top` and `bottom` of the height: how many,
// their bounding box and their centre, in CSS pixels.
export function matchingPixels(picture, colour, { top = 0, bottom = 1 } = {}) {
  let count = 0;
  let sumX = 0;
  let sumY = 0;
  const box = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity };
  for (let y = Math.floor(picture.height * top); y < Math.floor(picture.height * bottom); ++y) {
    for (let x = 0; x < picture.width; ++x) {
      if (!near(picture, y * picture.width + x, colour)) continue;
      ++count;
      sumX += x;
      sumY += y;
      box.left = Math.min(box.left, x);
      box.right = Math.max(box.right, x);
      box.top = Math.min(box.top, y);
      box.bottom = Math.max(box.bottom, y);
    }
  }
  return { count, box, centre: count ? [sumX / count, sumY / count] : [NaN, NaN] };
}

// The share of the pixels inside `box` that are of `colour`.
export function colourShare(picture, colour, box) {
  let inside = 0;
  let matching = 0;
  for (let y = box.top; y <= box.bottom; ++y) {
    for (let x = box.left; x <= box.right; ++x) {
      ++inside;
      if (near(picture, y * picture.width + x, colour)) ++matching;
    }
  }
  return inside ? matching / inside : 0;
}

// The desktop build's game run with `args`: its code and its output. Its data folder is
// `dataDir`, kept as a returning player's, or else a fresh one removed at the end.
export async function desktop(args, { dataDir } = {}) {
  const dir = dataDir ?? await mkdtemp(join(tmpdir(), 'orvane-game-desktop-'));
  try {
    const child = spawn(join(desktopBuild, 'apps/orvane-runner'), [...args, '--data-dir', dir],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    let output = '';
    child.stdout.on('data', (chunk) => { output += chunk; });
    const [code] = await once(child, 'close');
    return { code, output };
  } finally {
    if (!dataDir) await rm(dir, { recursive: true, force: true });
  }
}

async function freePort() {
  const server = createServer().listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

function dump(binary, db) {
  return new Promise((resolve, reject) => {
    const child = spawn(binary, ['--db', db, '--dump'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    child.stdout.on('data', (chunk) => { text += chunk; });
    child.on('error', reject);
    child.on('close', () => resolve(text.split('\n').filter(Boolean).map((line) => JSON.parse(line))));
  });
}

// The desktop build's collector on a free loopback port, with a SQLite file of its own and the
// collector's `options`; and the address of a port nobody listens on, for a server that is down.
export async function collector(options = []) {
  const binary = join(desktopBuild, 'tools/collector/orvane-collector');
  const dir = await mkdtemp(join(tmpdir(), 'orvane-game-collector-'));
  const db = join(dir, 'sessions.sqlite');
  const child = spawn(binary, ['--port', '0', '--db', db, ...options], { stdio: ['ignore', 'pipe', 'inherit'] });
  const [first] = await once(child.stdout, 'data');
  const port = Number(String(first).split('\n')[0]);
  const closedUrl = `http://127.0.0.1:${await freePort()}/v`;
  return {
    origin: `http://127.0.0.1:${port}`,
    url: `http://127.0.0.1:${port}/v`,
    closedUrl,
    // The stored session documents, once there are `count` of them (or what there is after 20 s).
    waitForSessions: async (count) => {
      let sessions = [];
      for (let tries = 0; tries < 40 && sessions.length < count; ++tries) {
        await new Promise((resolve) => setTimeout(resolve, 500));
        sessions = (await dump(binary, db)).filter((document) => document.session);
      }
      return sessions;
    },
    close: async () => {
      child.kill();
      await once(child, 'close');
      await rm(dir, { recursive: true, force: true });
    },
  };
}
