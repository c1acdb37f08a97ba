#!/usr/bin/env node
// Times the reference runtime (inkjs) on the benchmark stories, inside node after
// warm-up, so that our runtime's benchmark can report both side by side.
//
//   bench.js --make-story OUT.json [--shape S] [--knots N]   generate and compile a story
//   bench.js [--steps N] [--repeat R] STORY.json              time a compiled story
//   bench.js [--steps N] [--repeat R] --shape S [--knots N]   generate, compile and time
//
// Shapes: long (the default: make_long_story.js) and those of make_shape_stories.js.
// OUT.json "-" writes the compiled story to standard output; generating and timing in
// one go writes no file at all.
//
// Timing prints "key value" lines (see tests/ink/README.md). A step is one Continue();
// when the story stops at choices, the step also takes choice (choices made so far)
// modulo (number of choices). The story seed is 0 and previousRandom 0.
'use strict';

const fs = require('fs');
const { Compiler, CompilerOptions, Story } = require('inkjs/full');
const { makeLongStory } = require('./make_long_story');
const shapeMakers = require('./make_shape_stories').makers;

const makers = { long: makeLongStory, ...shapeMakers };
const defaultKnots = { long: 300 };

function usage(message) {
  process.stderr.write(`bench: ${message}\nusage: bench.js --make-story OUT.json [--shape S] [--knots N]\n` +
    `       bench.js [--steps N] [--repeat R] STORY.json\n` +
    `       bench.js [--steps N] [--repeat R] --shape S [--knots N]\n` +
    `shapes: ${Object.keys(makers).join(', ')}\n`);
  process.exit(2);
}

// The compiled JSON of a generated story, as oracle.js compile writes it.
function compileShape(shape, knots) {
  const source = makers[shape](knots === null ? (defaultKnots[shape] || 100) : knots);
  const messages = [];
  const options = new CompilerOptions(null, [], false, (message, type) => messages.push({ message, type }));
  let story = null;
  try {
    story = new Compiler(source, options).Compile();
  } catch (e) {
    if (messages.length === 0) messages.push({ message: String(e), type: 2 });
  }
  for (const m of messages) process.stderr.write(`bench: ${shape} story: ${m.message}\n`);
  if (story === null || messages.some((m) => m.type === 2)) {
    process.stderr.write(`bench: the ${shape} story does not compile\n`);
    process.exit(1);
  }
  return story.ToJson();
}

function makeStory(out, shape, knots) {
  const json = compileShape(shape, knots);
  if (out !== '-') return fs.writeFileSync(out, json);
  // A pipe may take less than the whole story at once.
  const bytes = Buffer.from(json);
  for (let at = 0; at < bytes.length;) at += fs.writeSync(1, bytes, at, bytes.length - at);
  return undefined;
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

function readStory(file) {
  let text = fs.readFileSync(file, 'utf8');
  if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);
  return text;
}

function bench(text, steps, repeat) {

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
  let shape = null;
  let knots = null;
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
    if (a === '--make-story') {
      make = argv[++i];
      if (make === undefined) usage('--make-story needs a file name');
    } else if (a === '--shape') {
      shape = argv[++i];
      if (!Object.prototype.hasOwnProperty.call(makers, shape)) usage(`unknown shape: ${shape}`);
    } else if (a === '--knots') knots = number(++i);
    else if (a === '--steps') steps = number(++i);
    else if (a === '--repeat') repeat = number(++i);
    else if (a.startsWith('--')) usage(`unknown option: ${a}`);
    else story = a;
  }
  if (make !== null) return makeStory(make, shape || 'long', knots);
  if (story !== null && shape !== null) usage('give a story file or a shape, not both');
  if (story === null && shape === null) usage('no story given');
  return bench(story !== null ? readStory(story) : compileShape(shape, knots), steps, repeat);
}

main(process.argv.slice(2));
