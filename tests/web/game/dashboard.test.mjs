// The studio's dashboard as an analyst reads it: players of the desktop build's seeded autoplay,
// in the three groups of A/B test version 1, come back over a week, each upload received on the
// day it was played (a relay stamps it for a collector that takes a test clock). Headless
// Chromium draws the page at a laptop's and a phone's width and saves both as PNG with the
// build's other screenshots; the page it drew must hold the retention triangle past D1, ARPDAU,
// the three groups' comparison and the sample-ratio check, and at the phone's width only its
// tables may scroll sideways.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { once } from 'node:events';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { createServer } from 'node:http';
import { availableParallelism, tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';

import { launchChromium } from '../../../tools/web/browser.mjs';
import { collector, desktop, desktopBuild } from './support.mjs';

const shots = process.env.ORVANE_SCREENSHOT_DIR ?? join(desktopBuild, 'screenshots');
const firstDay = Date.UTC(2026, 10, 2);  // a Monday
const levelsPerVisit = 2;
const screens = { laptop: { width: 1280, height: 900 }, phone: { width: 390, height: 844 } };

// Who plays on which days of the week (day 0 is the first): players back the next day, back a
// week later, both, never back, cohorts that start later in the week, and somebody playing on
// every day of it.
const players = [
  { group: '1-control', seed: 1, days: [0, 1, 3, 7] },
  { group: '1-control', seed: 2, days: [0, 1, 2] },
  { group: '1-control', seed: 3, days: [1, 3, 5] },
  { group: '1-a', seed: 4, days: [0, 1, 7] },
  { group: '1-a', seed: 5, days: [0, 3, 4] },
  { group: '1-a', seed: 6, days: [1, 2, 7] },
  { group: '1-b', seed: 7, days: [0, 7] },
  { group: '1-b', seed: 8, days: [0] },
  { group: '1-b', seed: 9, days: [2, 3, 6] },
];
const visits = players.reduce((sum, player) => sum + player.days.length, 0);
const lastDay = Math.max(...players.flatMap((player) => player.days));
const retentionDays = [1, 3, 7, 14, 30];

const dayName = (day) => new Date(firstDay + day * 86400000).toISOString().slice(0, 10);

// The dashboard's rounding: three significant digits below one, three decimals above.
const cellText = (value) => (value !== 0 && Math.abs(value) < 1 ? String(Number(value.toPrecision(3))) : String(Number(value.toFixed(3))));

// The retention triangle of all groups together, as the schedule above says it must read.
function expectedRetention() {
  const cohorts = new Map();
  for (const player of players) {
    const cohort = cohorts.get(player.days[0]) ?? [];
    cohorts.set(player.days[0], [...cohort, player]);
  }
  return [...cohorts].sort(([a], [b]) => a - b).map(([first, members]) => [
    dayName(first), 'all', String(members.length),
    ...retentionDays.map((after) => (first + after > lastDay ? ''
      : cellText(members.filter((player) => player.days.includes(first + after)).length / members.length))),
  ]);
}

// Each group's share of players back the day after their first, over all cohorts.
function expectedDayOneRetention(group) {
  const members = players.filter((player) => player.group === group && player.days[0] + 1 <= lastDay);
  return cellText(members.filter((player) => player.days.includes(player.days[0] + 1)).length / members.length);
}

// Stands between the game and the collector: a game given `/at/TIME/v` as its server has its
// uploads passed on as received at TIME.
async function stampingRelay(target) {
  const server = createServer(async (request, response) => {
    const [, receivedAt, path] = /^\/at\/([^/]+)(\/.*)$/.exec(request.url) ?? [];
    const chunks = [];
    for await (const chunk of request) chunks.push(chunk);
    try {
      const reply = await fetch(`${target}${path ?? request.url}`, {
        method: request.method,
        headers: { 'content-type': request.headers['content-type'] ?? 'application/json', 'x-load-received-at': receivedAt ?? '' },
        body: ['GET', 'HEAD'].includes(request.method) ? undefined : Buffer.concat(chunks),
      });
      response.writeHead(reply.status, { 'content-type': reply.headers.get('content-type') ?? 'text/plain' });
      response.end(Buffer.from(await reply.arrayBuffer()));
    } catch (error) {
      // As a gateway answers when the server behind it is gone: the game keeps the session.
      response.writeHead(502).end(String(error));
    }
  }).listen(0, '127.0.0.1');
  await once(server, 'listening');
  return {
    url: (day, minute) => `http://127.0.0.1:${server.address().port}/at/${new Date(firstDay + day * 86400000 + (9 * 60 + minute) * 60000).toISOString()}/v`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// A returning player's group is in their saved data before the game starts, as the game keeps it:
// its saved keys end in the saved data's version (1). A key the game did not read would leave the
// groups to chance, which the sample-ratio check below would show.
async function savedGroup(dataDir, group) {
  await mkdir(dataDir, { recursive: true });
  await promisify(execFile)('sqlite3', [join(dataDir, 'prefs.sqlite'),
    'CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);' +
    `INSERT INTO prefs VALUES('OV_PLAYER_SAMPLE1', 2, '${group}');`]);
}

// Every player's visits in day order, several players at once.
async function playSchedule(relay, dir) {
  const queue = players.map((player, index) => ({ ...player, index }));
  const playOne = async (player) => {
    const dataDir = join(dir, `player${player.seed}`);
    await savedGroup(dataDir, player.group);
    for (const day of player.days) {
      const args = ['--headless', '--autoplay', '--levels', String(levelsPerVisit), '--seed', String(player.seed * 100 + day),
        '--services-url', relay.url(day, player.index)];
      const run = await desktop(args, { dataDir });
      assert.equal(run.code, 0, `player ${player.seed} on day ${day}:\n${run.output}`);
    }
  };
  const workers = Array.from({ length: Math.min(4, availableParallelism()) }, async () => {
    for (let player = queue.shift(); player; player = queue.shift()) await playOne(player);
  });
  await Promise.all(workers);
}

// A table of the page as its cells' text, the header row first.
const tableOf = (page, section) => page.$$eval(`section#${section} table tr`,
  (rows) => rows.map((row) => [...row.children].map((cell) => cell.textContent)));

const column = (table, name) => table[0].indexOf(name);

describe('the dashboard of a week of three groups\' seeded players', { timeout: 600000 }, () => {
  let dir;
  let server;
  let relay;
  let browser;
  let page;
  let played;
  before(async () => {
    dir = await mkdtemp(join(tmpdir(), 'orvane-dashboard-test-'));
    server = await collector(['--load-test-clock']);
    relay = await stampingRelay(server.origin);
    browser = await launchChromium();
    const started = Date.now();
    await playSchedule(relay, dir);
    played = `${visits} visits played in ${((Date.now() - started) / 1000).toFixed(1)} s`;
    assert.equal((await server.waitForSessions(visits)).length, visits);
    page = await browser.newPage({ viewport: screens.laptop });
    await page.goto(`${server.origin}/`);
  });
  after(async () => {
    await browser?.close();
    await relay?.close();
    await server?.close();
    if (dir) await rm(dir, { recursive: true, force: true });
  });

  test('is saved whole at a laptop\'s and a phone\'s width, and only its tables scroll sideways', async (t) => {
    t.diagnostic(played);
    await mkdir(shots, { recursive: true });
    for (const [name, viewport] of Object.entries(screens)) {
      const context = await browser.newContext({ viewport, isMobile: name === 'phone', hasTouch: name === 'phone' });
      try {
        const shown = await context.newPage();
        await shown.goto(`${server.origin}/`);
        const file = join(shots, `dashboard_${name}.png`);
        await shown.screenshot({ path: file, fullPage: true });
        t.diagnostic(`screenshot ${file}`);
        const overflow = await shown.evaluate(() => {
          const scrollsWithinScreen = (table) => {
            for (let box = table.parentElement; box; box = box.parentElement) {
              if (['auto', 'scroll'].includes(getComputedStyle(box).overflowX)) return box.getBoundingClientRect().right <= window.innerWidth;
            }
            return false;
          };
          return {
            page: document.documentElement.scrollWidth - window.innerWidth,
            fixed: [...document.querySelectorAll('table')]
              .filter((table) => table.getBoundingClientRect().right > window.innerWidth && !scrollsWithinScreen(table)).length,
          };
        });
        assert.deepEqual(overflow, { page: 0, fixed: 0 }, `${name}: wider than the screen`);
      } finally {
        await context.close();
      }
    }
  });

  test('has the retention triangle of the days the players came back on', async () => {
    const retention = await tableOf(page, 'retention');
    assert.deepEqual(retention.filter((row) => row[1] === 'all'), expectedRetention());
  });

  test('has ARPDAU: each day\'s revenue over the players who played that day', async () => {
    const revenue = await tableOf(page, 'revenue');
    const [revenueAt, arpdauAt] = [column(revenue, 'revenue'), column(revenue, 'arpdau')];
    const playedDays = [...new Set(players.flatMap((player) => player.days))].sort((a, b) => a - b);
    const allGroups = revenue.filter((row) => row[1] === 'all');
    assert.deepEqual(allGroups.map((row) => row[0]), playedDays.map(dayName));
    for (const [index, day] of playedDays.entries()) {
      const dau = players.filter((player) => player.days.includes(day)).length;
      const [dayRevenue, arpdau] = [Number(allGroups[index][revenueAt]), Number(allGroups[index][arpdauAt])];
      assert.ok(dayRevenue > 0, `no revenue on ${dayName(day)}`);
      // Both cells are rounded to three significant digits.
      assert.ok(Math.abs(arpdau - dayRevenue / dau) <= 0.015 * arpdau, `${dayName(day)}: ARPDAU ${arpdau}, revenue ${dayRevenue}, ${dau} players`);
    }
  });

  test('compares the three groups with control, on an even split', async () => {
    const results = (await tableOf(page, 'ab_results')).filter((row) => row[0] === 'd1_retention');
    assert.deepEqual(results.map((row) => [row[1], row[4], row.at(-1)]), [
      ['1-control', expectedDayOneRetention('1-control'), 'control'],
      ['1-a', expectedDayOneRetention('1-a'), 'no'],
      ['1-b', expectedDayOneRetention('1-b'), 'no'],
    ]);
    const ratios = await tableOf(page, 'sample_ratio');
    assert.deepEqual(ratios.slice(1).map((row) => [row[1], row[2], row.at(-1)]),
      [['1-control', '3', 'ok'], ['1-a', '3', 'ok'], ['1-b', '3', 'ok']]);
    assert.equal(await page.locator('section#sample_ratio .alert').count(), 0);
  });

  test('counts every player at level 1 of the funnel in their own group', async () => {
    const funnel = await tableOf(page, 'funnel');
    assert.deepEqual(funnel.filter((row) => row[0] === '1').map((row) => [row[1], row[2]]),
      [['1-a', '3'], ['1-b', '3'], ['1-control', '3']]);
  });
});
