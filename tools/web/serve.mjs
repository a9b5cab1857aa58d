// Stages the web build and serves it until stopped: on loopback by default, on every interface
// with --lan (printing the address a phone on the same network opens), over TLS with --https,
// which a phone needs for the service worker, and so for offline play.

import { readFile } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { join, resolve } from 'node:path';

import { serveSite } from './server.mjs';
import { formatSizes, repoRoot, stage } from './stage.mjs';

const usage = `usage: tools/web/serve [--no-build] [--port N] [--lan] [--https CERT KEY] [--build DIR] [--site DIR]`;

function parse(argv) {
  const options = { port: 8000, lan: false, build: join(repoRoot, 'build/web/apps'), site: join(repoRoot, 'build/web/site') };
  for (let i = 0; i < argv.length; ++i) {
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
      return argv[++i];
    };
    switch (argv[i]) {
      case '--port': options.port = Number(value()); break;
      case '--lan': options.lan = true; break;
      case '--https': options.https = { cert: value(), key: value() }; break;
      case '--build': options.build = value(); break;
      case '--site': options.site = value(); break;
      default: throw new Error(`unknown option ${argv[i]}`);
    }
  }
  if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535) throw new Error('--port takes a port number');
  return options;
}

function lanAddresses() {
  return Object.values(networkInterfaces()).flat()
    .filter((address) => address.family === 'IPv4' && !address.internal)
    .map((address) => address.address);
}

let options;
try {
  options = parse(process.argv.slice(2));
} catch (error) {
  console.error(`serve: ${error.message}\n${usage}`);
  process.exit(2);
}
try {
  const staged = await stage(resolve(options.build), resolve(options.site));
  console.log(formatSizes(staged));
  const tls = options.https && { cert: await readFile(options.https.cert), key: await readFile(options.https.key) };
  const { port } = await serveSite({ root: options.site, host: options.lan ? '0.0.0.0' : '127.0.0.1', port: options.port, tls });
  const scheme = tls ? 'https' : 'http';
  console.log(`serving ${resolve(options.site)} at ${scheme}://localhost:${port}/`);
  if (options.lan) {
    const addresses = lanAddresses();
    if (addresses.length === 0) console.log('no network address found for a phone to open');
    for (const address of addresses) console.log(`on a phone on the same network: ${scheme}://${address}:${port}/`);
    if (!tls) console.log('(over plain http a phone plays online only: offline play needs --https)');
  }
} catch (error) {
  console.error(`serve: ${error.message}`);
  process.exit(1);
}
