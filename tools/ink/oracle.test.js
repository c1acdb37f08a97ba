// Checks of the oracle's own command line: how it reads answers, what it refuses, and
// the file handling the committed transcripts do not show. Run: node --test tools/ink/oracle.test.js
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const oracle = path.join(__dirname, 'oracle.js');
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ink-oracle-test-'));

function run(args, input = '') {
  return spawnSync(process.execPath, [oracle, ...args], { cwd: dir, input, encoding: 'utf8' });
}

function compileStory(name, source) {
  fs.writeFileSync(path.join(dir, name + '.ink'), source);
  const r = run(['compile', name + '.ink', name + '.json']);
  assert.strictEqual(r.status, 0, r.stderr);
  return name + '.json';
}

const pick = compileStory('pick', '* [One] Took one.\n* [Two] Took two.\n* [Three] Took three.\n- -> END\n');
const menu = '\n1: One\n2: Two\n3: Three\n';

test('an answer is taken only when it is a choice number', () => {
  const cases = [
    { input: '2\n', out: '?> Took two.\n\nDONE.\n' },
    { input: '2', out: '?> Took two.\n\nDONE.\n' },
    { input: '2\r\n', out: '?> Took two.\n\nDONE.\n' },
    { input: '  3\t\n', out: '?> Took three.\n\nDONE.\n' },
    { input: '02\n', out: '?> Took two.\n\nDONE.\n' },
    { input: '0\n4\n-1\n+1\n1.0\n\none\n1\n', out: '?> '.repeat(8) + 'Took one.\n\nDONE.\n' },
    { input: '', out: '?> ' },
    { input: '7\n', out: '?> ?> ' },
  ];
  for (const c of cases) {
    const r = run(['play', pick], c.input);
    assert.strictEqual(r.status, 0, r.stderr);
    assert.strictEqual(r.stdout, menu + c.out, `input ${JSON.stringify(c.input)}`);
  }
});

test('a byte-order mark before the story or a saved state is ignored', () => {
  fs.writeFileSync(path.join(dir, 'bom.json'), '\ufeff' + fs.readFileSync(path.join(dir, pick), 'utf8'));
  const saved = run(['play', '--save', 'prompt:1', 'state.json', 'bom.json'], '');
  assert.strictEqual(saved.stdout, menu + '?> ');
  fs.writeFileSync(path.join(dir, 'bom_state.json'), '\ufeff' + fs.readFileSync(path.join(dir, 'state.json'), 'utf8'));
  const loaded = run(['play', '--load-state', 'bom_state.json', pick], '3\n');
  assert.strictEqual(loaded.stdout, menu + '?> Took three.\n\nDONE.\n');
});

test('bad command lines exit 2 with a message and change nothing', () => {
  const cases = [
    { args: ['play'], message: 'no story given' },
    { args: ['play', '--seed', 'x', pick], message: 'bad seed' },
    { args: ['play', '--seed'], message: '--seed needs 1 argument' },
    { args: ['play', '--bind', 'f=nosuchkind', pick], message: 'unknown external kind' },
    { args: ['play', '--set', 'x', pick], message: '--set needs NAME=VALUE' },
    { args: ['play', '--set', 'x=notjson', pick], message: 'not JSON' },
    { args: ['play', '--save', 'later', 'f.json', pick], message: 'bad --save point' },
    { args: ['play', '--frobnicate', pick], message: 'unknown option' },
    { args: ['play', pick, pick], message: 'more than one story' },
    { args: ['compile', 'only.ink'], message: 'compile needs' },
    { args: ['dance'], message: 'unknown command' },
  ];
  for (const c of cases) {
    const r = run(c.args);
    assert.strictEqual(r.status, 2, c.args.join(' '));
    assert.strictEqual(r.stdout, '');
    assert.match(r.stderr, new RegExp(c.message.replace(/[-]/g, '\\-')), c.args.join(' '));
  }
});

test('a story that does not compile is reported and writes nothing', () => {
  fs.writeFileSync(path.join(dir, 'broken.ink'), '-> nowhere_at_all\n');
  const r = run(['compile', 'broken.ink', 'broken.json']);
  assert.strictEqual(r.status, 1);
  assert.match(r.stderr, /nowhere_at_all/);
  assert.ok(!fs.existsSync(path.join(dir, 'broken.json')));
});

test('files that cannot be read or are not JSON end play with an exception', () => {
  fs.writeFileSync(path.join(dir, 'garbage.json'), '{"inkVersion": 21, "root": [');
  const cases = [
    { args: ['play', 'missing.json'], message: /^EXCEPTION: .*missing\.json/ },
    { args: ['play', 'garbage.json'], message: /^EXCEPTION: / },
    { args: ['play', '--load-state', 'garbage.json', pick], message: /^EXCEPTION: / },
  ];
  for (const c of cases) {
    const r = run(c.args);
    assert.strictEqual(r.status, 1, c.args.join(' '));
    assert.match(r.stdout, c.message);
    assert.strictEqual(r.stdout.split('\n').length, 2, 'one line only');
  }
});
