// Turns the web build's output into a site to serve: the game's files and the page's script and
// style under names carrying a hash of their content (so browsers and the service worker may
// keep them for ever), the page and the service worker with those names and the build's sizes
// filled in, the manifest and the install icons. Prints each file's size, plain and gzipped.
//
//   node tools/web/stage.mjs [BUILD_DIR] [SITE_DIR]   (defaults build/web/apps, build/web/site)

import { createHash } from 'node:crypto';
import { gzipSync } from 'node:zlib';
import { mkdir, readFile, readdir, rename, rm, writeFile } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = resolve(fileURLToPath(import.meta.url), '../../..');
const pageDir = join(repoRoot, 'web');

const gameFiles = ['orvane-runner.js', 'orvane-runner.wasm', 'orvane-runner.data'];
const hashedPageFiles = ['loader.js', 'style.css'];
const icons = { 'icon-192.png': 'packaging/orvane-runner-192.png', 'icon-512.png': 'packaging/orvane-runner-512.png' };
const buildMark = '{/*build*/}';

// The name a file is staged under; the same pattern tells stale copies and immutable files.
export const hashedNamePattern = /^[a-z-]+\.[0-9a-f]{8}\.[a-z]+$/;

const contentHash = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 8);

function hashedName(name, bytes) {
  const dot = name.lastIndexOf('.');
  return `${name.slice(0, dot)}.${contentHash(bytes)}${name.slice(dot)}`;
}

async function readAll(entries, whenMissing = '') {
  return Promise.all(entries.map(async ([name, path]) => {
    try {
      return [name, await readFile(path)];
    } catch (error) {
      throw new Error(`cannot read ${path}: ${error.code ?? error.message}${error.code === 'ENOENT' ? whenMissing : ''}`);
    }
  }));
}

// Writes beside the target and renames, so a server reading the site never sends half a file.
async function writeAtomically(path, bytes) {
  const temporary = `${path}.${process.pid}.tmp`;
  await writeFile(temporary, bytes);
  await rename(temporary, path);
}

function fill(template, build) {
  if (!template.includes(buildMark)) throw new Error(`a page template lacks ${buildMark}`);
  // Inside <script> in the page a "</" would end the element early.
  return template.replace(buildMark, JSON.stringify(build).replaceAll('</', '<\\/'));
}

// Returns the staged files, each {name, url, size, gzipSize}, the page and the worker last.
export async function stage(buildDir, siteDir) {
  const hashedSources = [
    ...await readAll(gameFiles.map((name) => [name, join(buildDir, name)]),
                     ' (no web build there: tools/web/build.sh makes one in build/web/apps)'),
    ...await readAll(hashedPageFiles.map((name) => [name, join(pageDir, name)])),
  ];
  const plainSources = await readAll([
    ['manifest.webmanifest', join(pageDir, 'manifest.webmanifest')],
    ...Object.entries(icons).map(([name, path]) => [name, join(repoRoot, path)]),
  ]);
  const [[, pageTemplate], [, workerTemplate]] = await readAll([
    ['index.html', join(pageDir, 'index.html')],
    ['sw.js', join(pageDir, 'sw.js')],
  ]);

  const files = {};
  const contents = new Map();
  for (const [name, bytes] of hashedSources) {
    const url = hashedName(name, bytes);
    files[name] = { url, size: bytes.length };
    contents.set(url, bytes);
  }
  for (const [name, bytes] of plainSources) {
    files[name] = { url: name };
    contents.set(name, bytes);
  }
  files['index.html'] = { url: 'index.html' };

  const identity = createHash('sha256');
  for (const [url, bytes] of contents) identity.update(url).update(bytes);
  identity.update(pageTemplate).update(workerTemplate);
  const build = { hash: identity.digest('hex').slice(0, 12), files };

  let page = pageTemplate.toString();
  for (const name of hashedPageFiles) page = page.replaceAll(`"${name}"`, `"${files[name].url}"`);
  contents.set('index.html', Buffer.from(fill(page, build)));
  contents.set('sw.js', Buffer.from(fill(workerTemplate.toString(), build)));

  await mkdir(siteDir, { recursive: true });
  for (const entry of await readdir(siteDir)) {
    if (hashedNamePattern.test(entry) && !contents.has(entry)) await rm(join(siteDir, entry));
  }
  const staged = [];
  for (const [url, bytes] of contents) {
    await writeAtomically(join(siteDir, url), bytes);
    staged.push({ url, size: bytes.length, gzipSize: gzipSync(bytes, { level: 9 }).length });
  }
  return staged;
}

export function formatSizes(staged) {
  const width = Math.max(...staged.map((file) => file.url.length), 'total'.length);
  const row = (name, size, gzipSize) =>
    `${name.padEnd(width)}  ${String(size).padStart(10)}  ${String(gzipSize).padStart(10)}`;
  const total = (key) => staged.reduce((sum, file) => sum + file[key], 0);
  return [
    row('file', 'bytes', 'gzip bytes'),
    ...staged.map((file) => row(file.url, file.size, file.gzipSize)),
    row('total', total('size'), total('gzipSize')),
  ].join('\n');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [buildDir = join(repoRoot, 'build/web/apps'), siteDir = join(repoRoot, 'build/web/site')] = process.argv.slice(2);
  try {
    const staged = await stage(resolve(buildDir), resolve(siteDir));
    console.log(`staged ${resolve(siteDir)}`);
    console.log(formatSizes(staged));
  } catch (error) {
    console.error(`stage: ${error.message}`);
    process.exit(1);
  }
}
