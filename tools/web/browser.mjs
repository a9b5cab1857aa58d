// Starts Debian's Chromium headless through playwright-core, for the play tool and the browser
// tests alike, with the flags that keep it off every address but the page's own server.

import { access, constants } from 'node:fs/promises';
import { delimiter, join } from 'node:path';

const quietFlags = [
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-quic', '--disable-domain-reliability',
];

// Playwright wants a path, not a command name.
async function findOnPath(command) {
  if (command.includes('/')) return command;
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    const candidate = join(dir, command);
    if (await access(candidate, constants.X_OK).then(() => true, () => false)) return candidate;
  }
  throw new Error(`${command} is not on PATH: install Debian's chromium (tools/setup.sh) or name another browser`);
}

async function loadPlaywright() {
  try {
    return await import('playwright-core');
  } catch {
    throw new Error('playwright-core is not installed: run tools/setup.sh (or npm ci --prefix tools/web)');
  }
}

export const defaultChromium = () => process.env.ORVANE_CHROMIUM || 'chromium';

export async function launchChromium({ chromium = defaultChromium(), flags = [] } = {}) {
  const playwright = await loadPlaywright();
  const executablePath = await findOnPath(chromium);
  try {
    return await playwright.chromium.launch({ executablePath, args: [...quietFlags, ...flags] });
  } catch (error) {
    throw new Error(`cannot start ${executablePath}: ${error.message.split('\n')[0]}`);
  }
}
