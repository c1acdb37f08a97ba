#!/usr/bin/env node
// Times the reference runtime (inkjs) on the benchmark stories, inside node after
// warm-up, so that our runtime's benchmark can report both side by side.
//
//   bench.js --make-story OUT.json [--shape S] [--knots N]   generate and compile a story
//   bench.js [--steps N] [--repeat R] [--rounds K] STORY.json
//                                                            time a compiled story
//   bench.js [--steps N] [--repeat R] [--rounds K] --shape S [--knots N]
//                                                            generate, compile and time
//   bench.js --serve W (STORY.json | --shape S [--knots N])  time on request (see serve)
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
    `       bench.js [--steps N] [--repeat R] [--rounds K] STORY.json\n` +
    `       bench.js [--steps N] [--repeat R] [--rounds K] --shape S [--knots N]\n` +
    `       bench.js --serve WARMUP_STEPS (STORY.json | --shape S [--knots N])\n` +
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

// Time of fn() in microseconds: `warm` untimed calls, then `repeat` calls in `rounds`
// rounds, the average of the fastest round (other work on the machine only ever slows
// a round down).
function bestAverageUs(fn, warm, repeat, rounds) {
  for (let i = 0; i < warm; ++i) fn();
  const perRound = Math.max(1, Math.floor(repeat / rounds));
  let best = Infinity;
  for (let r = 0; r < rounds; ++r) {
    const start = nowNs();
    for (let i = 0; i < perRound; ++i) fn();
    best = Math.min(best, Number(nowNs() - start) / 1000 / perRound);
  }
  return best;
}

function bench(text, steps, repeat, rounds) {
  const loadUs = bestAverageUs(() => newStory(text), 3, repeat, rounds);

  const story = newStory(text);
  let chosen = run(story, Math.min(steps, 20000), 0);
  // The timed steps in rounds, one after the other, so that play goes on as if in one.
  let seconds = 0;
  let bestRate = 0;
  for (let r = 0; r < rounds; ++r) {
    const n = Math.floor((steps * (r + 1)) / rounds) - Math.floor((steps * r) / rounds);
    const start = nowNs();
    chosen = run(story, n, chosen);
    const s = Number(nowNs() - start) / 1e9;
    seconds += s;
    bestRate = Math.max(bestRate, n / s);
  }

  const saved = story.state.ToJson();
  const saveUs = bestAverageUs(() => story.state.ToJson(), 20, repeat * 10, rounds);
  const restoreUs = bestAverageUs(() => story.state.LoadJsonObj(JSON.parse(saved)), 20, repeat * 10, rounds);

  const results = [
    ['runtime', 'inkjs-2.4.0'],
    ['node', process.versions.node],
    ['story_bytes', Buffer.byteLength(text)],
    ['steps', steps],
    ['rounds', rounds],
    ['choices', chosen],
    ['seconds', seconds.toFixed(6)],
    ['steps_per_second', bestRate.toFixed(1)],
    ['load_us', loadUs.toFixed(1)],
    ['state_bytes', Buffer.byteLength(saved)],
    ['state_save_us', saveUs.toFixed(2)],
    ['state_restore_us', restoreUs.toFixed(2)],
  ];
  process.stdout.write(results.map(([k, v]) => `${k} ${v}\n`).join(''));
}

// Reads standard input a line at a time, blocking: the serving loop below has nothing
// else to wait for.
function* stdinLines() {
  const buf = Buffer.alloc(4096);
  let pending = '';
  for (;;) {
    let n = 0;
    try {
      n = fs.readSync(0, buf, 0, buf.length, null);
    } catch (e) {
      if (e.code === 'EAGAIN') continue;
      if (e.code === 'EOF') n = 0;
      else throw e;
    }
    if (n === 0) break;
    pending += buf.toString('utf8', 0, n);
    for (let nl; (nl = pending.indexOf('\n')) >= 0;) {
      yield pending.slice(0, nl);
      pending = pending.slice(nl + 1);
    }
  }
  if (pending) yield pending;
}

// Times work on request, so that another program can take turns with it round by round
// and compare the two under the same conditions on the machine. After warming up it
// prints "ready story_bytes B", then answers each line of standard input with the
// work's seconds and what else the work tells:
//
//   steps N     N steps of play          ok SECONDS CHOICES_MADE_SO_FAR
//   load N      N loads of the story     ok SECONDS
//   save N      N saves of the state     ok SECONDS STATE_BYTES
//   restore N   N restores of the last save (parse, then install)   ok SECONDS
//   quit        exits
function serve(text, warmup) {
  const write = (line) => fs.writeSync(1, line + '\n');
  const story = newStory(text);
  let chosen = run(story, warmup, 0);
  let saved = story.state.ToJson();
  write(`ready story_bytes ${Buffer.byteLength(text)}`);
  for (const line of stdinLines()) {
    const [command, count] = line.trim().split(/\s+/);
    const n = Number(count);
    if (command === 'quit') return;
    if (!Number.isInteger(n) || n < 1) {
      write(`error bad request: ${line}`);
      continue;
    }
    const other = command === 'restore' ? newStory(text) : null;
    const start = nowNs();
    let extra = '';
    if (command === 'steps') {
      chosen = run(story, n, chosen);
      extra = ` ${chosen}`;
    } else if (command === 'load') {
      for (let i = 0; i < n; ++i) newStory(text);
    } else if (command === 'save') {
      for (let i = 0; i < n; ++i) saved = story.state.ToJson();
      extra = ` ${Buffer.byteLength(saved)}`;
    } else if (command === 'restore') {
      for (let i = 0; i < n; ++i) other.state.LoadJsonObj(JSON.parse(saved));
    } else {
      write(`error unknown request: ${line}`);
      continue;
    }
    write(`ok ${Number(nowNs() - start) / 1e9}${extra}`);
  }
}

function main(argv) {
  let make = null;
  let shape = null;
  let knots = null;
  let steps = 100000;
  let repeat = 20;
  let rounds = 5;
  let serveWarmup = null;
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
    else if (a === '--rounds') rounds = number(++i);
    else if (a === '--serve') serveWarmup = number(++i);
    else if (a.startsWith('--')) usage(`unknown option: ${a}`);
    else story = a;
  }
  if (make !== null) return makeStory(make, shape || 'long', knots);
  if (story !== null && shape !== null) usage('give a story file or a shape, not both');
  if (story === null && shape === null) usage('no story given');
  const text = story !== null ? readStory(story) : compileShape(shape, knots);
  if (serveWarmup !== null) return serve(text, serveWarmup);
  return bench(text, steps, repeat, Math.min(rounds, steps));
}

main(process.argv.slice(2));
