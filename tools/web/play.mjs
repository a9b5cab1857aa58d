// Plays the web build in headless Chromium: stages the site into a temporary folder, serves it
// on a free loopback port, opens the page with the game's arguments, relays the game's output
// and ends with the game's exit code. Anything else that ends the run (a page error, a crash,
// a message on the page instead of the game, the time running out) exits 1 and says why.
// Options of this tool start with --play-, so they never take one of the game's arguments.

import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { defaultChromium, launchChromium } from './browser.mjs';
import { pageUrl } from './page_url.mjs';
import { closeServer, serveSite } from './server.mjs';
import { repoRoot, stage } from './stage.mjs';

const usage = `usage: tools/web/play [--play-OPTION VALUE ...] [GAME ARGUMENT ...]
  --play-site DIR          a staged site to play instead of staging build/web/apps
  --play-build DIR         the web build to stage (default build/web/apps)
  --play-timeout SECONDS   give up after this long (default 600)
  --play-viewport WxH      the page's size in CSS pixels (default 390x844, a portrait phone)
  --play-screenshot FILE   save the page as PNG when the run ends, however it ends
  --play-throttle KBPS     limit the download speed, to watch the loading bar
  --play-chromium PATH     the browser (default: $ORVANE_CHROMIUM, else chromium on PATH)
  --play-chromium-flag F   one more command-line flag for the browser (repeatable)
  --play-memory            print the peak of the page's JS heap and wasm memory at the end
Every other argument goes to the game.`;

function parse(argv) {
  const options = { timeout: 600, viewport: '390x844', chromium: defaultChromium(),
                    flags: [], build: join(repoRoot, 'build/web/apps'), gameArguments: [] };
  const takesValue = { '--play-site': 'site', '--play-build': 'build', '--play-timeout': 'timeout',
                       '--play-viewport': 'viewport', '--play-screenshot': 'screenshot',
                       '--play-throttle': 'throttle', '--play-chromium': 'chromium' };
  for (let i = 0; i < argv.length; ++i) {
    const argument = argv[i];
    if (!argument.startsWith('--play-')) {
      options.gameArguments.push(argument);
      continue;
    }
    if (argument === '--play-help') throw new UsageError('');
    if (argument === '--play-memory') {
      options.memory = true;
      continue;
    }
    const value = argv[++i];
    if (value === undefined) throw new UsageError(`${argument} needs a value`);
    if (argument === '--play-chromium-flag') options.flags.push(value);
    else if (takesValue[argument]) options[takesValue[argument]] = value;
    else throw new UsageError(`unknown option ${argument}`);
  }
  const size = /^(\d+)x(\d+)$/.exec(options.viewport);
  if (!size) throw new UsageError(`--play-viewport takes WIDTHxHEIGHT, not ${options.viewport}`);
  options.viewport = { width: Number(size[1]), height: Number(size[2]) };
  options.timeout = Number(options.timeout);
  if (!(options.timeout > 0)) throw new UsageError('--play-timeout takes a number of seconds');
  return options;
}

class UsageError extends Error {}

// Samples the page's memory while the game runs and keeps the peaks: V8's used heap, read
// through the DevTools protocol (performance.memory is rounded), and the wasm memory, which
// lives outside that heap. The module is started from its bytes, so the memory is caught as
// WebAssembly.instantiate hands the instance over.
async function watchMemory(page) {
  await page.addInitScript(() => {
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = async (...args) => {
      const result = await instantiate.apply(WebAssembly, args);
      const exports = Object.values((result.instance ?? result).exports);
      window.orvaneWasmMemory = exports.find((value) => value instanceof WebAssembly.Memory);
      return result;
    };
  });
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const peak = { jsHeap: 0, wasm: 0, both: 0 };
  const sample = async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    const jsHeap = metrics.find((metric) => metric.name === 'JSHeapUsedSize')?.value ?? 0;
    const wasm = await page.evaluate(() => window.orvaneWasmMemory?.buffer.byteLength ?? 0);
    peak.jsHeap = Math.max(peak.jsHeap, jsHeap);
    peak.wasm = Math.max(peak.wasm, wasm);
    peak.both = Math.max(peak.both, jsHeap + wasm);
  };
  const timer = setInterval(() => sample().catch(() => {}), 250);
  return async () => {
    clearInterval(timer);
    await sample().catch(() => {});
    return `memory peak js_heap_bytes ${peak.jsHeap} wasm_bytes ${peak.wasm} together_bytes ${peak.both}`;
  };
}

async function play(options) {
  const stagedDir = options.site ? null : await mkdtemp(join(tmpdir(), 'orvane-play-'));
  const cleanups = [];
  try {
    if (stagedDir) {
      cleanups.push(() => rm(stagedDir, { recursive: true, force: true }));
      await stage(resolve(options.build), stagedDir);
    }
    const { server, port } = await serveSite({ root: options.site ?? stagedDir });
    cleanups.push(() => closeServer(server));

    const browser = await launchChromium({ chromium: options.chromium, flags: options.flags });
    cleanups.push(() => browser.close());
    const page = await browser.newPage({ viewport: options.viewport });

    let settle;
    const outcome = new Promise((resolvePromise) => { settle = resolvePromise; });
    const failed = (message) => settle({ code: 1, message });
    await page.exposeFunction('orvaneExit', (code) => settle({ code: Number(code) }));
    await page.exposeFunction('orvaneFail', failed);
    // The game prints through console.log and console.error only; the browser's own warnings
    // (its GL driver's, say) are not the game's output.
    const streams = { log: process.stdout, error: process.stderr };
    page.on('console', (message) => streams[message.type()]?.write(`${message.text()}\n`));
    page.on('pageerror', (error) => failed(`page error: ${error.message}`));
    page.on('crash', () => failed('the page crashed'));
    const timer = setTimeout(() => failed(`no exit after ${options.timeout} s`), options.timeout * 1000);
    cleanups.push(() => clearTimeout(timer));

    if (options.throttle) {
      const session = await page.context().newCDPSession(page);
      const bytesPerSecond = Number(options.throttle) * 1024;
      await session.send('Network.emulateNetworkConditions',
        { offline: false, latency: 0, downloadThroughput: bytesPerSecond, uploadThroughput: bytesPerSecond });
    }
    const memory = options.memory ? await watchMemory(page) : null;
    page.goto(pageUrl(port, options.gameArguments)).catch((error) => failed(`cannot open the page: ${error.message}`));

    const result = await outcome;
    if (memory) console.error(`play: ${await memory()}`);
    if (options.screenshot) await page.screenshot({ path: options.screenshot });
    return result;
  } finally {
    for (const cleanup of cleanups.reverse()) await Promise.resolve().then(cleanup).catch(() => {});
  }
}

try {
  const result = await play(parse(process.argv.slice(2)));
  if (result.message) console.error(`play: ${result.message}`);
  process.exit(result.code);
} catch (error) {
  if (error instanceof UsageError) {
    if (error.message) console.error(`play: ${error.message}`);
    console.error(usage);
    process.exit(2);
  }
  console.error(`play: ${error.message}`);
  process.exit(1);
}
