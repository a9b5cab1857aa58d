// The real web build in headless Chromium, as a phone's browser runs it: the home screen drawn,
// played by touch, won by the autoplayer, its progress kept across a reload, its sessions
// uploaded through fetch to a collector on loopback, and its saves in memory where the browser
// refuses storage.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { collector, colourShare, decodedScreenshot, desktop, matchingPixels, servedGame, session } from './support.mjs';

let site;
let browser;
before(async () => {
  site = await servedGame();
  browser = await site.launch();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

// The Play button's green and the track's sand, as the home screen draws them.
const playGreen = { rgb: [43, 184, 101], tolerance: 40 };
const trackSand = { rgb: [246, 237, 212], tolerance: 24 };

test('the home screen is drawn, Play answers a touch and a drag steers the character', { timeout: 120000 }, async () => {
  const player = await session(site, browser);
  try {
    await player.open([]);
    await player.waitForLine(/OVManager : Initialize/);
    await player.page.waitForTimeout(1500);
    const home = await decodedScreenshot(player.page);
    // The button sits in the lower third, across the middle, with its white label inside.
    const button = matchingPixels(home, playGreen, { top: 0.6, bottom: 0.9 });
    assert.ok(button.count > home.width * home.height * 0.02, `no Play button: ${button.count} green pixels`);
    const label = colourShare(home, { rgb: [255, 255, 255], tolerance: 30 }, button.box);
    assert.ok(label > 0.01 && label < 0.5, `no label on the Play button (white share ${label})`);

    const [x, y] = button.centre;
    await player.page.touchscreen.tap(x, y);
    await player.waitForLine(/level 1 started/);
    await player.page.waitForTimeout(500);
    // The camera follows the character, so a character steered right shows as the track
    // sliding left beneath it.
    const before = matchingPixels(await decodedScreenshot(player.page), trackSand, { top: 0.4, bottom: 0.9 });
    await player.drag({ from: [home.width / 2, home.height * 0.7], by: [home.width * 0.3, 0], seconds: 1.2 });
    const steered = matchingPixels(await decodedScreenshot(player.page), trackSand, { top: 0.4, bottom: 0.9 });
    assert.ok(steered.centre[0] < before.centre[0] - home.width * 0.1,
      `the character was not steered right: the track's centre went from ${before.centre[0]} to ${steered.centre[0]}`);
  } finally {
    await player.close();
  }
});

test('a level won by the autoplayer is still there after a reload', { timeout: 180000 }, async () => {
  const player = await session(site, browser);
  try {
    const run = await player.run(['--autoplay', '--levels', '1', '--seed', '1']);
    assert.equal(run.code, 0, run.output);
    assert.match(run.output, /^level 1 map Map0 char \S+ won/m);
    const coins = /^summary .* coins (\d+) /m.exec(run.output)[1];
    // The page is loaded again in the same browser profile, as a player coming back would.
    const saved = await player.run(['--dump-prefs']);
    assert.equal(saved.code, 0, saved.output);
    assert.match(saved.output, /^LEVEL1\tint\t2$/m);
    assert.match(saved.output, new RegExp(`^COINS1\tint\t${coins}$`, 'm'));
  } finally {
    await player.close();
  }
});

test('one seed plays the same game in the browser as on the desktop, frame for frame', { timeout: 300000 }, async () => {
  const args = ['--autoplay', '--levels', '3', '--seed', '1', '--digest', '--stats'];
  const player = await session(site, browser);
  try {
    const browserRun = await player.run(args, 280);
    assert.equal(browserRun.code, 0, browserRun.output);
    const desktopRun = await desktop(['--headless', ...args]);
    assert.equal(desktopRun.code, 0, desktopRun.output);
    // The level lines, the summary, the final state's digest and the number of frames played.
    const game = (output) => output.split('\n').filter((line) => /^(level|summary|digest) /.test(line)).join('\n') +
      `\nframes ${/^stats frames (\d+)/m.exec(output)?.[1]}`;
    assert.equal(game(browserRun.output), game(desktopRun.output));
  } finally {
    await player.close();
  }
});

test('a session waits while the collector is down and reaches it once when it is up', { timeout: 240000 }, async () => {
  const server = await collector();
  const player = await session(site, browser);
  try {
    const unreachable = await player.run(['--autoplay', '--levels', '1', '--seed', '2', '--services-url', server.closedUrl]);
    assert.equal(unreachable.code, 0, unreachable.output);
    const reached = await player.run(['--autoplay', '--levels', '1', '--seed', '3', '--services-url', server.url]);
    assert.equal(reached.code, 0, reached.output);
    // The first run's session was kept in the outbox; the second run sends it with its own.
    const sessions = await server.waitForSessions(2);
    assert.equal(new Set(sessions.map((document) => document.session.key)).size, 2, JSON.stringify(sessions));
  } finally {
    await player.close();
    await server.close();
  }
});

test('a page going out of sight ends the session and uploads it at once', { timeout: 120000 }, async () => {
  const server = await collector();
  const player = await session(site, browser);
  try {
    await player.open(['--services-url', server.url]);
    await player.waitForLine(/OVManager : Initialize/);
    await player.page.waitForTimeout(1000);
    await player.page.touchscreen.tap(195, 643);
    await player.waitForLine(/level 1 started/);
    // As a phone's browser does when its player switches apps or closes the tab: a hidden
    // page gets no more animation frames, so nothing may wait for one.
    await player.page.evaluate(() => {
      window.requestAnimationFrame = () => 0;
      for (const [name, value] of [['hidden', true], ['visibilityState', 'hidden']]) {
        Object.defineProperty(document, name, { value, configurable: true });
      }
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const sessions = await server.waitForSessions(1);
    assert.equal(sessions.length, 1, JSON.stringify(sessions));
  } finally {
    await player.close();
    await server.close();
  }
});

test('where the browser refuses storage the game plays on and says so once', { timeout: 180000 }, async () => {
  const player = await session(site, browser, { refuseStorage: true });
  try {
    const run = await player.run(['--autoplay', '--levels', '1', '--seed', '1']);
    assert.equal(run.code, 0, run.output);
    assert.match(run.output, /^level 1 map Map0 char \S+ won/m);
    assert.equal(run.output.match(/the browser does not keep saved data/g)?.length, 1, run.output);
  } finally {
    await player.close();
  }
});
