// A small static file server for a staged site: the right types for wasm and the manifest, no
// directory listings, nothing outside the site folder, gzip for clients that take it, and
// caching that matches the file names: hashed files are immutable, everything else (the page,
// the service worker, the manifest and icons) is revalidated on every load.

import { createServer as createHttpServer } from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

import { hashedNamePattern } from './stage.mjs';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};
const alreadyCompressed = new Set(['.png']);

// Compressing the content package on every request would cost seconds each time.
const gzipped = new Map();
function gzipOf(path, info, bytes) {
  const key = `${path}:${info.mtimeMs}:${info.size}`;
  if (!gzipped.has(key)) gzipped.set(key, gzipSync(bytes));
  return gzipped.get(key);
}

function send(response, status, text) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
  response.end(`${text}\n`);
}

async function handle(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.setHeader('Allow', 'GET, HEAD');
    return send(response, 405, 'method not allowed');
  }
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(request.url, 'http://site').pathname);
  } catch {
    return send(response, 400, 'bad path');
  }
  if (pathname.endsWith('/')) pathname += 'index.html';
  const path = resolve(root, `.${pathname}`);
  if (!path.startsWith(root + sep) || pathname.includes('\0')) return send(response, 404, 'not found');

  let info;
  try {
    info = await stat(path);
  } catch {
    return send(response, 404, 'not found');
  }
  if (!info.isFile()) return send(response, 404, 'not found');

  let bytes = await readFile(path);
  const type = extname(path);
  const name = path.slice(path.lastIndexOf(sep) + 1);
  const headers = {
    'Content-Type': types[type] ?? 'application/octet-stream',
    'Cache-Control': hashedNamePattern.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache',
    'X-Content-Type-Options': 'nosniff',
    Vary: 'Accept-Encoding',
  };
  if (!alreadyCompressed.has(type) && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
    bytes = gzipOf(path, info, bytes);
    headers['Content-Encoding'] = 'gzip';
  }
  headers['Content-Length'] = bytes.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : bytes);
}

// Resolves once listening, with the server and the port it got (port 0 picks a free one).
export function serveSite({ root, host = '127.0.0.1', port = 0, tls }) {
  const siteRoot = resolve(root);
  const handler = (request, response) => {
    handle(siteRoot, request, response).catch((error) => {
      if (!response.headersSent) send(response, 500, 'server error');
      console.error(`server: ${request.url}: ${error.message}`);
    });
  };
  const server = tls ? createHttpsServer(tls, handler) : createHttpServer(handler);
  return new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolvePromise({ server, port: server.address().port }));
  });
}

export function closeServer(server) {
  server.closeAllConnections();
  return new Promise((resolvePromise) => server.close(() => resolvePromise()));
}
