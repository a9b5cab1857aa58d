// What the browser tests share: the stand-in's build (made by tests/web/run.sh), a staged copy
// of it served on loopback, and a headless browser.

import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { closeServer, serveSite } from '../../tools/web/server.mjs';
import { repoRoot, stage } from '../../tools/web/stage.mjs';

export { launchChromium } from '../../tools/web/browser.mjs';

export const standinBuild = process.env.ORVANE_WEB_STANDIN ?? join(repoRoot, 'build/web-standin/apps');
if (!existsSync(join(standinBuild, 'orvane-runner.wasm'))) {
  throw new Error(`no stand-in build in ${standinBuild}: run tests/web/run.sh`);
}

// A staged stand-in served on 127.0.0.1; close() stops the server and removes the folder.
export async function servedStandin() {
  const dir = await mkdtemp(join(tmpdir(), 'orvane-web-test-'));
  const staged = await stage(standinBuild, dir);
  const { server, port } = await serveSite({ root: dir });
  let open = true;
  return {
    dir,
    staged,
    url: `http://127.0.0.1:${port}/`,
    stop: async () => { if (open) { open = false; await closeServer(server); } },
    close: async function close() { await this.stop(); await rm(dir, { recursive: true, force: true }); },
  };
}

// Resolves with the exit code once the page's game has exited.
export function gameExit(page, timeout = 30000) {
  return page.waitForFunction(() => window.orvaneExitCode !== undefined, null, { timeout }).then(() => page.evaluate(() => window.orvaneExitCode));
}

export function pageMessage(page) {
  return page.locator('#message-text').textContent();
}
