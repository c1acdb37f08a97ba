#!/usr/bin/env node
// Rebuilds the ink conformance data in tests/ink: compiles every story, then runs every
// case of cases.txt through the oracle and writes its transcript (and the states it
// saves). Files no story or case produces any more are removed, so that a plain
// `git diff --exit-code tests/ink` afterwards shows whether the committed data is current.
'use strict';

const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');

const root = path.resolve(__dirname, '..', '..', 'tests', 'ink');
const oracle = path.join(__dirname, 'oracle.js');
const dir = (name) => path.join(root, name);

let failures = 0;
function fail(message) {
  process.stderr.write(`regenerate: ${message}\n`);
  ++failures;
}

function runOracle(args, input) {
  return spawnSync(process.execPath, [oracle, ...args], {
    cwd: root, input, encoding: 'utf8', maxBuffer: 64 * 1024 * 1024, timeout: 30000,
  });
}

// Removes the files of a generated folder that this run did not write.
function removeStale(folder, extension, keep) {
  if (!fs.existsSync(dir(folder))) return;
  for (const f of fs.readdirSync(dir(folder))) {
    if (f.endsWith(extension) && !keep.has(f)) fs.unlinkSync(path.join(dir(folder), f));
  }
}

function compileStories() {
  fs.mkdirSync(dir('compiled'), { recursive: true });
  const stories = new Set();
  for (const f of fs.readdirSync(dir('stories')).sort()) {
    // Hand-made JSON stories (older format versions, malformed files) are used as they are.
    if (f.endsWith('.json')) {
      fs.copyFileSync(path.join(dir('stories'), f), path.join(dir('compiled'), f));
      stories.add(f.slice(0, -5));
      continue;
    }
    if (!f.endsWith('.ink')) continue;
    const name = f.slice(0, -4);
    const r = runOracle(['compile', path.join('stories', f), path.join('compiled', name + '.json')]);
    if (r.status !== 0) {
      fail(`${f} does not compile:\n${r.stderr}`);
      continue;
    }
    stories.add(name);
  }
  removeStale('compiled', '.json', new Set([...stories].map((s) => s + '.json')));
  return stories;
}

function readCases() {
  const cases = [];
  const lines = fs.readFileSync(dir('cases.txt'), 'utf8').split('\n');
  lines.forEach((line, i) => {
    const t = line.trim();
    if (t === '' || t.startsWith('#')) return;
    const [name, story, ...options] = t.split(/\s+/);
    if (story === undefined) {
      fail(`cases.txt:${i + 1}: no story`);
      return;
    }
    cases.push({ name, story, options, line: i + 1 });
  });
  return cases;
}

// A case that starts from a saved state, given the rest of the saving case's input, must
// print the tail of the saving case's transcript: saving and reloading change nothing.
function checkReloads(cases) {
  const savers = new Map();
  for (const c of cases) {
    c.options.forEach((o, i) => {
      if (o === '--save' && c.options[i + 2] !== undefined) savers.set(c.options[i + 2], c);
    });
  }
  for (const c of cases) {
    const i = c.options.indexOf('--load-state');
    // Hand-made saves (saves/) come from no case.
    if (i < 0 || c.transcript === undefined || !c.options[i + 1].startsWith('states/')) continue;
    const saver = savers.get(c.options[i + 1]);
    if (saver === undefined || saver.transcript === undefined) {
      fail(`case ${c.name}: no earlier case saves ${c.options[i + 1]}`);
    } else if (!saver.transcript.endsWith(c.transcript)) {
      fail(`case ${c.name}: transcript is not the tail of case ${saver.name}`);
    }
  }
}

function runCases(stories, cases) {
  fs.mkdirSync(dir('transcripts'), { recursive: true });
  fs.mkdirSync(dir('states'), { recursive: true });
  const names = new Set();
  const transcripts = new Set();
  const states = new Set();
  for (const c of cases) {
    if (names.has(c.name)) fail(`cases.txt:${c.line}: case ${c.name} appears twice`);
    names.add(c.name);
    if (!stories.has(c.story)) {
      fail(`cases.txt:${c.line}: no story ${c.story}`);
      continue;
    }
    c.options.forEach((o, i) => {
      if (o === '--save' && c.options[i + 2] !== undefined) states.add(path.basename(c.options[i + 2]));
    });
    const inputFile = path.join(dir('inputs'), c.name + '.in');
    const input = fs.existsSync(inputFile) ? fs.readFileSync(inputFile) : '';
    const r = runOracle(['play', ...c.options, path.join('compiled', c.story + '.json')], input);
    if (r.error) {
      fail(`case ${c.name}: ${r.error.message}`);
      continue;
    }
    const exception = /(^|\n)EXCEPTION: [^\n]*\n$/.test(r.stdout);
    if (r.status !== (exception ? 1 : 0)) {
      fail(`case ${c.name}: oracle exited ${r.status}\n${r.stderr}`);
      continue;
    }
    fs.writeFileSync(path.join(dir('transcripts'), c.name + '.txt'), r.stdout);
    transcripts.add(c.name + '.txt');
    c.transcript = r.stdout;
  }
  checkReloads(cases);
  removeStale('transcripts', '.txt', transcripts);
  removeStale('states', '.json', states);
  if (fs.existsSync(dir('inputs'))) {
    for (const f of fs.readdirSync(dir('inputs'))) {
      if (f.endsWith('.in') && !names.has(f.slice(0, -3))) fail(`inputs/${f} belongs to no case`);
    }
  }
  return cases.length;
}

const stories = compileStories();
const count = runCases(stories, readCases());
if (failures > 0) {
  process.stderr.write(`regenerate: ${failures} problem(s)\n`);
  process.exitCode = 1;
} else {
  process.stdout.write(`regenerate: ${stories.size} stories, ${count} cases\n`);
}
