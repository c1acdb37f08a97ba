#!/usr/bin/env node
// Times the reference runtime (inkjs) on a long story, inside node after warm-up, so
// that our runtime's benchmark can report both side by side.
//
//   bench.js --make-story OUT.json [--knots N]   generate and compile the long story
//   bench.js [--steps N] [--repeat R] STORY.json  time it
//
// Timing prints "key value" lines (see tests/ink/README.md). A step is one Continue();
// when the story stops at choices, the step also takes choice (choices made so far)
// modulo (number of choices). The story seed is 0 and previousRandom 0.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { Story } = require('inkjs/full');
const { makeLongStory } = require('./make_long_story');

function usage(message) {
  process.stderr.write(`bench: ${message}\nusage: bench.js --make-story OUT.json [--knots N]\n` +
    `       bench.js [--steps N] [--repeat R] STORY.json\n`);
  process.exit(2);
}

function makeStory(out, knots) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ink-bench-'));
  const ink = path.join(dir, 'long.ink');
  fs.writeFileSync(ink, makeLongStory(knots));
  execFileSync(process.execPath, [path.join(__dirname, 'oracle.js'), 'compile', ink, out],
    { stdio: 'inherit' });
  fs.rmSync(dir, { recursive: true, force: true });
}

function nowNs() {
  return process.hrtime.bigint();
}

function newStory(text) {
  const story = new Story(JSON.parse(text));
  story.onError = (message) => {
    throw new Error(`story error during the benchmark: ${message}`);
  };
  story.state.storySeed = 0;
  story.state.previousRandom = 0;
  return story;
}

// Runs `steps` steps; returns the number of choices made so far, which picks the next one.
function run(story, steps, chosen) {
  for (let i = 0; i < steps; ++i) {
    if (!story.canContinue) {
      const count = story.currentChoices.length;
      if (count === 0) throw new Error('the benchmark story ended');
      story.ChooseChoiceIndex(chosen % count);
      ++chosen;
    }
    story.Continue();
  }
  return chosen;
}

// Average time of fn() in microseconds over `repeat` calls, after `warm` untimed calls.
function averageUs(fn, warm, repeat) {
  for (let i = 0; i < warm; ++i) fn();
  const start = nowNs();
  for (let i = 0; i < repeat; ++i) fn();
  return Number(nowNs() - start) / 1000 / repeat;
}

function bench(file, steps, repeat) {
  let text = fs.readFileSync(file, 'utf8');
  if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);

  const loadUs = averageUs(() => newStory(text), 3, repeat);

  const story = newStory(text);
  let chosen = run(story, Math.min(steps, 20000), 0);
  const start = nowNs();
  chosen = run(story, steps, chosen);
  const seconds = Number(nowNs() - start) / 1e9;

  const saved = story.state.ToJson();
  const saveUs = averageUs(() => story.state.ToJson(), 20, repeat * 10);
  const restoreUs = averageUs(() => story.state.LoadJsonObj(JSON.parse(saved)), 20, repeat * 10);

  const results = [
    ['runtime', 'inkjs-2.4.0'],
    ['node', process.versions.node],
    ['story_bytes', Buffer.byteLength(text)],
    ['steps', steps],
    ['choices', chosen],
    ['seconds', seconds.toFixed(6)],
    ['steps_per_second', (steps / seconds).toFixed(1)],
    ['load_us', loadUs.toFixed(1)],
    ['state_bytes', Buffer.byteLength(saved)],
    ['state_save_us', saveUs.toFixed(2)],
    ['state_restore_us', restoreUs.toFixed(2)],
  ];
  process.stdout.write(results.map(([k, v]) => `${k} ${v}\n`).join(''));
}

function main(argv) {
  let make = null;
  let knots = 300;
  let steps = 100000;
  let repeat = 20;
  let story = null;
  const number = (i) => {
    const n = Number(argv[i]);
    if (!Number.isInteger(n) || n < 1) usage(`${argv[i - 1]} needs a positive integer`);
    return n;
  };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--make-story') make = argv[++i];
    else if (a === '--knots') knots = number(++i);
    else if (a === '--steps') steps = number(++i);
    else if (a === '--repeat') repeat = number(++i);
    else if (a.startsWith('--')) usage(`unknown option: ${a}`);
    else story = a;
  }
  if (make !== undefined && make !== null) return makeStory(make, knots);
  if (story === null) usage('no story given');
  return bench(story, steps, repeat);
}

main(process.argv.slice(2));
