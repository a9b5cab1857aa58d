// tools/web/play against the stand-in: the game's lines come out on the right streams in order,
// and the tool ends with the game's code, or 1 with a reason when the game never got to exit.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { repoRoot } from '../../tools/web/stage.mjs';
import { servedStandin } from './support.mjs';

function play(args) {
  return new Promise((resolve) => {
    const child = spawn(join(repoRoot, 'tools/web/play'), args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => { stdout += chunk; });
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    child.on('close', (code) => resolve({ code, stdout, stderr }));
  });
}

let site;
before(async () => { site = await servedStandin(); });
after(() => site.close());

test('the game\'s lines and exit code come through', { timeout: 60000 }, async () => {
  // A line with console format directives must arrive as printed, not formatted.
  const result = await play(['--play-site', site.dir, '--exit-code', '3', '--frames', '2', '100% %s %c']);
  assert.equal(result.code, 3, result.stderr);
  assert.equal(result.stdout, [
    'standin: 5 arguments',
    'standin: arg --exit-code',
    'standin: arg 3',
    'standin: arg --frames',
    'standin: arg 2',
    'standin: arg 100% %s %c',
    'standin: content hello from the content package',
    'standin: exit 3',
    '',
  ].join('\n'));
  assert.equal(result.stderr, 'standin: a line on stderr\n');
});

const failures = [
  { name: 'a crash', args: ['--abort'], says: /play: The game stopped because of an error/ },
  { name: 'no WebGL2', args: ['--play-chromium-flag', '--disable-webgl'], says: /play: This game needs WebGL2/ },
  { name: 'a game that never exits', args: ['--frames', '100000000', '--play-timeout', '2'], says: /play: no exit after 2 s/ },
  { name: 'an unknown tool option', args: ['--play-speed', '2'], says: /unknown option --play-speed/, code: 2 },
];
for (const failure of failures) {
  test(`${failure.name} ends the run with a reason`, { timeout: 60000 }, async () => {
    const result = await play(['--play-site', site.dir, ...failure.args]);
    assert.equal(result.code, failure.code ?? 1, result.stderr);
    assert.match(result.stderr, failure.says);
  });
}

test('--play-screenshot saves the page as PNG', { timeout: 60000 }, async () => {
  const file = join(site.dir, 'shot.png');
  const result = await play(['--play-site', site.dir, '--play-screenshot', file, '--play-viewport', '200x300']);
  assert.equal(result.code, 0, result.stderr);
  const png = await readFile(file);
  assert.equal(png.subarray(1, 4).toString(), 'PNG');
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [200, 300]);
});
