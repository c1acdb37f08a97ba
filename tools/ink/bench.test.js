// Checks of the benchmark tool: every story shape compiles cleanly, plays without ending
// under the benchmark's protocol and is the kind of story its name says; the compiled
// story goes to standard output without a file; serving answers requests in turn.
// Run: node --test tools/ink/bench.test.js
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { Story } = require('inkjs/full');

const bench = path.join(__dirname, 'bench.js');

function run(args, env = process.env) {
  return spawnSync(process.execPath, [bench, ...args], { encoding: 'utf8', env, maxBuffer: 64 << 20 });
}

// Plays the benchmark's protocol and counts what the steps met.
function profile(json, steps) {
  const story = new Story(JSON.parse(json));
  story.onError = (message) => assert.fail(`story error: ${message}`);
  story.state.storySeed = 0;
  story.state.previousRandom = 0;
  let chosen = 0;
  let offered = 0;
  let glued = 0;
  let tags = 0;
  for (let i = 0; i < steps; ++i) {
    if (!story.canContinue) {
      const count = story.currentChoices.length;
      assert.ok(count > 0, `the story ended after ${i} steps`);
      offered += count;
      story.ChooseChoiceIndex(chosen++ % count);
    }
    const line = story.Continue();
    if (line.length > 60) ++glued;
    tags += story.currentTags.length;
  }
  return { choicesPerStep: chosen / steps, offeredPerChoice: offered / chosen, glued, tagsPerStep: tags / steps };
}

test('every shape compiles without messages and plays on', () => {
  const cases = [
    { shape: 'long', check: (p) => p.choicesPerStep > 0.05 },
    { shape: 'choices', check: (p) => p.choicesPerStep > 0.4 && p.offeredPerChoice > 5 },
    { shape: 'text', check: (p) => p.choicesPerStep < 0.2 && p.tagsPerStep > 1 && p.glued > 0 },
    { shape: 'functions', check: (p) => p.choicesPerStep < 0.3 },
  ];
  for (const c of cases) {
    const r = run(['--make-story', '-', '--shape', c.shape, '--knots', '20']);
    assert.strictEqual(r.status, 0, r.stderr);
    assert.strictEqual(r.stderr, '', `${c.shape}: compiler messages`);
    const p = profile(r.stdout, 3000);
    assert.ok(c.check(p), `${c.shape} is not that kind of story: ${JSON.stringify(p)}`);
  }
});

test('timing a shape writes no file and reports the choices made', () => {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'ink-bench-test-'));
  try {
    const r = run(['--steps', '500', '--repeat', '1', '--shape', 'choices', '--knots', '20'], { ...process.env, TMPDIR: tmp });
    assert.strictEqual(r.status, 0, r.stderr);
    const keys = Object.fromEntries(r.stdout.trim().split('\n').map((l) => l.split(' ')));
    assert.ok(Number(keys.choices) > 0 && Number(keys.steps_per_second) > 0, r.stdout);
    assert.deepStrictEqual(fs.readdirSync(tmp), []);
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});

test('serving answers each request in turn', () => {
  const requests = 'steps 300\nsave 2\nrestore 1\nload 1\nsteps 0\nwalk 3\nsteps 200\nquit\n';
  const r = spawnSync(process.execPath, [bench, '--serve', '100', '--shape', 'choices', '--knots', '20'],
    { input: requests, encoding: 'utf8' });
  assert.strictEqual(r.status, 0, r.stderr);
  const lines = r.stdout.trim().split('\n').map((l) => l.split(' '));
  assert.deepStrictEqual(lines.map((l) => l[0]), ['ready', 'ok', 'ok', 'ok', 'ok', 'error', 'error', 'ok']);
  assert.strictEqual(lines[0][1], 'story_bytes');
  const choicesAfter300 = Number(lines[1][2]);
  const choicesAfter500 = Number(lines[7][2]);
  assert.ok(choicesAfter300 > 0 && choicesAfter500 > choicesAfter300, r.stdout);
  assert.ok(Number(lines[2][2]) > 0, 'state bytes');
  for (const i of [1, 2, 3, 4, 7]) assert.ok(Number(lines[i][1]) >= 0, lines[i].join(' '));
});

test('bad command lines are refused with the usage', () => {
  for (const args of [['--shape', 'poems'], ['--steps', '0', '--shape', 'text'], [], ['x.json', '--shape', 'text'],
    ['--make-story']]) {
    const r = run(args);
    assert.strictEqual(r.status, 2, args.join(' '));
    assert.match(r.stderr, /usage: bench\.js/);
  }
});
