// The page against the stand-in in headless Chromium: what a player sees when the browser lacks
// WebGL2 or a download fails, and that one visit is enough to play offline.

import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { after, before, describe, test } from 'node:test';

import { gameExit, launchChromium, pageMessage, servedStandin } from './support.mjs';

describe('the page', { timeout: 120000 }, () => {
  let site;
  before(async () => { site = await servedStandin(); });
  after(() => site.close());

  test('without WebGL2 it says so and downloads nothing', async () => {
    const browser = await launchChromium({ flags: ['--disable-webgl'] });
    try {
      const page = await browser.newPage();
      const requested = [];
      page.on('request', (request) => requested.push(new URL(request.url()).pathname));
      await page.goto(site.url);
      await page.locator('#message').waitFor();
      assert.match(await pageMessage(page), /needs WebGL2/);
      assert.equal(await page.locator('#retry').isVisible(), false);
      assert.deepEqual(requested.filter((path) => path.includes('orvane-runner')), []);
    } finally {
      await browser.close();
    }
  });

  // Service workers are kept out, so each retry really goes to the (routed) network.
  const failures = [
    { name: 'an HTTP error', pattern: '**/*.data', fail: (route) => route.fulfill({ status: 404, body: 'gone' }), says: /HTTP 404/ },
    { name: 'a cut-off body', pattern: '**/*.wasm', fail: (route) => route.fulfill({ status: 200, body: Buffer.alloc(100) }), says: /cut off after 100 of/ },
    { name: 'a network error', pattern: '**/*.data', fail: (route) => route.abort('connectionreset'), says: /network could not be reached/ },
    { name: 'a script that fails', pattern: '**/orvane-runner.*.js', fail: (route) => route.fulfill({ status: 500 }), says: /could not be loaded/ },
  ];
  for (const failure of failures) {
    test(`${failure.name} shows a message with Retry, and Retry starts the game`, async () => {
      const browser = await launchChromium();
      try {
        const page = await browser.newPage({ serviceWorkers: 'block' });
        await page.route(failure.pattern, failure.fail);
        await page.goto(`${site.url}?arg=--frames&arg=2`);
        await page.locator('#retry').waitFor();
        assert.match(await pageMessage(page), failure.says);
        assert.match(await pageMessage(page), /could not be downloaded/);

        const lines = [];
        page.on('console', (message) => lines.push(message.text()));
        await page.unroute(failure.pattern);
        await page.locator('#retry').click();
        assert.equal(await gameExit(page), 0);
        assert.ok(lines.includes('standin: content hello from the content package'), lines.join('\n'));
        assert.match(await pageMessage(page), /Thanks for playing/);
      } finally {
        await browser.close();
      }
    });
  }
});

describe('offline', { timeout: 120000 }, () => {
  test('after one visit the game starts with the server gone, and uploads still go out', async () => {
    const site = await servedStandin();
    const uploads = [];
    const collector = createServer((request, response) => {
      uploads.push(`${request.method} ${request.url}`);
      response.writeHead(200, { 'Access-Control-Allow-Origin': '*' });
      response.end('{}');
    });
    await new Promise((resolve) => collector.listen(0, '127.0.0.1', resolve));
    const collectorUrl = `http://127.0.0.1:${collector.address().port}`;
    const browser = await launchChromium();
    try {
      const page = await browser.newPage();
      const gameUrl = `${site.url}?arg=--frames&arg=2`;
      await page.goto(gameUrl);
      assert.equal(await gameExit(page), 0);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);

      // A page the worker controls posts to another origin: the worker must neither answer
      // nor keep it.
      await page.evaluate(async (url) => {
        await fetch(`${url}/v6/analytics/session`, { method: 'POST', body: '{"session":1}' });
        await fetch(`${url}/config`);
      }, collectorUrl);
      assert.deepEqual(uploads, ['POST /v6/analytics/session', 'GET /config']);
      const cached = await page.evaluate(async () => {
        const urls = [];
        for (const name of await caches.keys()) {
          for (const request of await (await caches.open(name)).keys()) urls.push(request.url);
        }
        return urls;
      });
      assert.ok(cached.every((url) => url.startsWith(site.url)), cached.join('\n'));

      await site.stop();
      const lines = [];
      page.on('console', (message) => lines.push(message.text()));
      await page.goto(gameUrl);
      assert.equal(await gameExit(page), 0);
      assert.ok(lines.includes('standin: arg --frames'), lines.join('\n'));
      assert.ok(lines.includes('standin: content hello from the content package'), lines.join('\n'));
    } finally {
      await browser.close();
      collector.close();
      await site.close();
    }
  });
});
