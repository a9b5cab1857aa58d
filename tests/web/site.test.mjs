// Staging and serving, without a browser: hashed names that follow the content, a page and a
// worker that name exactly the staged files, and the server's types, caching and confinement.

import assert from 'node:assert/strict';
import { cp, mkdir, mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { after, before, describe, test } from 'node:test';

import { closeServer, serveSite } from '../../tools/web/server.mjs';
import { stage } from '../../tools/web/stage.mjs';
import { standinBuild } from './support.mjs';

function embeddedBuild(text) {
  return JSON.parse(/\{"hash".*\}(?=<\/script>|;)/.exec(text)[0]);
}

describe('stage', { timeout: 30000 }, () => {
  let work;
  before(async () => { work = await mkdtemp(join(tmpdir(), 'orvane-stage-test-')); });
  after(() => rm(work, { recursive: true, force: true }));

  test('names follow the content, stale copies go, and the page and worker name what is there', async () => {
    const build = join(work, 'build');
    const site = join(work, 'site');
    await cp(standinBuild, build, { recursive: true });
    const first = await stage(build, site);
    assert.deepEqual(await stage(build, site), first, 'staging the same build twice differs');

    await writeFile(join(build, 'orvane-runner.data'), 'other content');
    const second = await stage(build, site);
    const dataUrl = (staged) => staged.find((file) => file.url.endsWith('.data')).url;
    assert.notEqual(dataUrl(second), dataUrl(first));
    assert.match(dataUrl(second), /^orvane-runner\.[0-9a-f]{8}\.data$/);

    const onDisk = (await readdir(site)).sort();
    assert.deepEqual(onDisk, second.map((file) => file.url).sort());
    const page = await readFile(join(site, 'index.html'), 'utf8');
    const worker = await readFile(join(site, 'sw.js'), 'utf8');
    const pageBuild = embeddedBuild(page);
    assert.deepEqual(embeddedBuild(worker), pageBuild);
    assert.equal(pageBuild.files['orvane-runner.data'].size, 'other content'.length);
    for (const { url } of Object.values(pageBuild.files)) assert.ok(onDisk.includes(url), `${url} is named but not staged`);
    for (const name of ['loader.js', 'style.css']) {
      assert.ok(page.includes(`"${pageBuild.files[name].url}"`), `the page does not load the staged ${name}`);
    }
    assert.ok(second.every((file) => file.size > 0 && file.gzipSize > 0));
  });
});

describe('server', { timeout: 30000 }, () => {
  let work;
  let site;
  let server;
  let port;
  before(async () => {
    work = await mkdtemp(join(tmpdir(), 'orvane-server-test-'));
    site = join(work, 'site');
    await stage(standinBuild, site);
    await writeFile(join(work, 'secret.txt'), 'secret');
    await mkdir(join(site, 'folder'));
    ({ server, port } = await serveSite({ root: site }));
  });
  after(async () => { await closeServer(server); await rm(work, { recursive: true, force: true }); });

  function get(path, { method = 'GET', headers = {} } = {}) {
    return new Promise((resolve, reject) => {
      const req = request({ host: '127.0.0.1', port, path, method, headers }, (response) => {
        const chunks = [];
        response.on('data', (chunk) => chunks.push(chunk));
        response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
      });
      req.on('error', reject);
      req.end();
    });
  }

  test('types and caching follow the file', async () => {
    const names = (await readdir(site)).filter((name) => name !== 'folder');
    const wasm = names.find((name) => name.endsWith('.wasm'));
    const cases = [
      ['/', 'text/html; charset=utf-8', 'no-cache'],
      ['/sw.js', 'text/javascript; charset=utf-8', 'no-cache'],
      ['/manifest.webmanifest', 'application/manifest+json', 'no-cache'],
      [`/${wasm}`, 'application/wasm', 'public, max-age=31536000, immutable'],
      [`/${names.find((name) => name.endsWith('.data'))}`, 'application/octet-stream', 'public, max-age=31536000, immutable'],
      ['/icon-192.png', 'image/png', 'no-cache'],
    ];
    for (const [path, type, caching] of cases) {
      const response = await get(path);
      assert.equal(response.status, 200, path);
      assert.deepEqual([response.headers['content-type'], response.headers['cache-control']], [type, caching], path);
    }
    const compressed = await get(`/${wasm}`, { headers: { 'Accept-Encoding': 'gzip, br' } });
    assert.equal(compressed.headers['content-encoding'], 'gzip');
    assert.deepEqual(gunzipSync(compressed.body), await readFile(join(site, wasm)));
  });

  test('nothing outside the staged files is served', async () => {
    const cases = [
      ['/folder', 404],
      ['/folder/', 404],
      ['/../secret.txt', 404],
      ['/%2e%2e/secret.txt', 404],
      ['/..%2fsecret.txt', 404],
      ['/missing.js', 404],
      ['/%zz', 400],
    ];
    for (const [path, status] of cases) {
      const response = await get(path);
      assert.equal(response.status, status, path);
      assert.ok(!response.body.includes('secret'), path);
    }
    assert.equal((await get('/', { method: 'POST' })).status, 405);
  });
});
