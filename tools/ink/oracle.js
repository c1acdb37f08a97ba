#!/usr/bin/env node
// Reference side of the ink conformance tests: compiles .ink sources with the inkjs
// compiler and plays compiled stories with the inkjs runtime, printing the same
// transcript as ink_player (plus optional lines for externals, observers, variables
// and errors). The command-line interface is described in tests/ink/README.md.
//
// The story is always built from JSON.parse of the compiled file text: the compiler's
// in-memory story keeps number types that its JSON output loses, and inkjs's own text
// loader mangles some float literals. The seed is fixed before the first Continue and
// an error handler is always set, so runs are repeatable.
'use strict';

const fs = require('fs');
const path = require('path');
const { Compiler, CompilerOptions, Story, InkList } = require('inkjs/full');

class UsageError extends Error {}

function readText(file) {
  let text = fs.readFileSync(file, 'utf8');
  if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);
  return text;
}

// Error messages of a story loaded from JSON carry a position prefix that depends on
// the runtime's internals; transcripts keep only the message itself.
function stripErrorPrefix(message) {
  return String(message).replace(/^RUNTIME (ERROR|WARNING): (\(Ink Pointer -> [^)]*\): )?/, '');
}

function exceptionMessage(e) {
  if (e instanceof Error) return stripErrorPrefix(e.message);
  return stripErrorPrefix(String(e));
}

// Values shown on CALL, OBSERVE and VAR lines: numbers as JavaScript prints them,
// strings JSON-quoted, lists as "(a, b)", divert targets as "-> path", none as "null".
function formatValue(v) {
  if (v === null || v === undefined) return 'null';
  if (typeof v === 'number' || typeof v === 'boolean') return String(v);
  if (typeof v === 'string') return JSON.stringify(v);
  if (v instanceof InkList) return '(' + v.toString() + ')';
  return '-> ' + String(v);
}

function toText(v) {
  if (v === null || v === undefined) return '';
  return String(v);
}

// Behaviours an external function can be bound with; the C++ conformance test binds
// the same ones under the same names.
const externalKinds = {
  add: (args) => args.reduce((a, b) => a + b, 0),
  multiply: (args) => args.reduce((a, b) => a * b, 1),
  concat: (args) => args.map(toText).join(''),
  first: (args) => args[0],
  none: () => undefined,
};

function parseSetValue(text) {
  try {
    return JSON.parse(text);
  } catch (e) {
    throw new UsageError(`--set value is not JSON: ${text}`);
  }
}

function parsePlayArgs(argv) {
  const opts = {
    seed: 0, fallbacks: false, binds: [], observe: [], sets: [], vars: [],
    start: null, loadState: null, saves: [], story: null, globalTags: false, pathTags: [],
  };
  const need = (i, n) => {
    if (i + n >= argv.length) throw new UsageError(`${argv[i]} needs ${n} argument(s)`);
  };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    switch (a) {
      case '--seed':
        need(i, 1);
        opts.seed = Number(argv[++i]);
        if (!Number.isInteger(opts.seed)) throw new UsageError(`bad seed: ${argv[i]}`);
        break;
      case '--fallbacks':
        opts.fallbacks = true;
        break;
      case '--bind':
      case '--bind-safe': {
        need(i, 1);
        const given = argv[++i];
        const eq = given.indexOf('=');
        const name = eq < 0 ? given : given.slice(0, eq);
        const kind = eq < 0 ? name : given.slice(eq + 1);
        if (!externalKinds[kind]) throw new UsageError(`unknown external kind: ${kind}`);
        opts.binds.push({ name, kind, safe: a === '--bind-safe' });
        break;
      }
      case '--observe':
        need(i, 1);
        opts.observe.push(argv[++i]);
        break;
      case '--set': {
        need(i, 1);
        const given = argv[++i];
        const eq = given.indexOf('=');
        if (eq < 0) throw new UsageError(`--set needs NAME=VALUE: ${given}`);
        opts.sets.push({ name: given.slice(0, eq), value: parseSetValue(given.slice(eq + 1)) });
        break;
      }
      case '--var':
        need(i, 1);
        opts.vars.push(argv[++i]);
        break;
      case '--global-tags':
        opts.globalTags = true;
        break;
      case '--path-tags':
        need(i, 1);
        opts.pathTags.push(argv[++i]);
        break;
      case '--start':
        need(i, 1);
        opts.start = argv[++i];
        break;
      case '--load-state':
        need(i, 1);
        opts.loadState = argv[++i];
        break;
      case '--save': {
        need(i, 2);
        const at = argv[++i];
        const file = argv[++i];
        const m = /^(prompt|choice):([1-9][0-9]*)$/.exec(at);
        if (m) opts.saves.push({ when: m[1], count: Number(m[2]), file });
        else if (at === 'end') opts.saves.push({ when: 'end', count: 0, file });
        else throw new UsageError(`bad --save point: ${at}`);
        break;
      }
      default:
        if (a.startsWith('--')) throw new UsageError(`unknown option: ${a}`);
        if (opts.story !== null) throw new UsageError(`more than one story given: ${a}`);
        opts.story = a;
    }
  }
  if (opts.story === null) throw new UsageError('no story given');
  return opts;
}

function readInputLines() {
  let text;
  try {
    text = fs.readFileSync(0, 'utf8');
  } catch (e) {
    text = '';
  }
  if (text === '') return [];
  const lines = text.split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  return lines;
}

// A valid answer is a choice number from 1 to count, surrounding whitespace ignored.
function parseChoice(line, count) {
  const t = line.trim();
  if (!/^[0-9]+$/.test(t)) return -1;
  const n = Number(t);
  return n >= 1 && n <= count ? n - 1 : -1;
}

function play(opts, out, inputLines) {
  const story = new Story(JSON.parse(readText(opts.story)));
  story.onError = (message, type) => {
    out((type === 2 ? 'ERROR: ' : 'WARNING: ') + stripErrorPrefix(message) + '\n');
  };
  story.state.storySeed = opts.seed;
  story.state.previousRandom = 0;
  story.allowExternalFunctionFallbacks = opts.fallbacks;

  if (opts.loadState !== null) {
    const saved = JSON.parse(readText(opts.loadState));
    story.state.LoadJsonObj(saved);
  }
  for (const b of opts.binds) {
    const fn = externalKinds[b.kind];
    story.BindExternalFunctionGeneral(b.name, (args) => {
      const result = fn(args);
      const call = `CALL ${b.name}(${args.map(formatValue).join(', ')})`;
      out(result === undefined ? call + '\n' : `${call} = ${formatValue(result)}\n`);
      return result;
    }, b.safe);
  }
  for (const name of opts.observe) {
    story.ObserveVariable(name, (varName, value) => {
      out(`OBSERVE ${varName} = ${formatValue(value)}\n`);
    });
  }
  const tagList = (tags) => (tags && tags.length > 0 ? tags.join(', ') : '(none)');
  if (opts.globalTags) out(`GLOBAL TAGS: ${tagList(story.globalTags)}\n`);
  for (const p of opts.pathTags) out(`PATH TAGS ${p}: ${tagList(story.TagsForContentAtPath(p))}\n`);
  for (const s of opts.sets) story.variablesState.$(s.name, s.value);
  if (opts.start !== null) story.ChoosePathString(opts.start);

  const saveState = (when, count) => {
    for (const s of opts.saves) {
      if (s.when === when && s.count === count) fs.writeFileSync(s.file, story.state.ToJson());
    }
  };
  const printVars = () => {
    for (const name of opts.vars) out(`VAR ${name} = ${formatValue(story.variablesState.$(name))}\n`);
  };

  let prompts = 0;
  let chosen = 0;
  let next = 0;
  for (;;) {
    while (story.canContinue) {
      const text = story.Continue();
      out(text);
      const tags = story.currentTags;
      if (tags && tags.length > 0) out(' # tags: ' + tags.join(', ') + '\n');
    }
    out('\n');
    printVars();
    const choices = story.currentChoices;
    if (choices.length === 0) {
      out('DONE.\n');
      saveState('end', 0);
      return 0;
    }
    choices.forEach((c, i) => {
      let line = `${i + 1}: ${c.text}`;
      if (c.tags && c.tags.length > 0) line += ' # tags: ' + c.tags.join(', ');
      out(line + '\n');
    });
    ++prompts;
    saveState('prompt', prompts);
    let index = -1;
    while (index < 0) {
      out('?> ');
      if (next >= inputLines.length) return 0;
      index = parseChoice(inputLines[next++], choices.length);
    }
    story.ChooseChoiceIndex(index);
    ++chosen;
    saveState('choice', chosen);
  }
}

function compile(inkFile, jsonFile) {
  const source = readText(inkFile);
  const messages = [];
  const options = new CompilerOptions(null, [], false,
    (message, type) => messages.push({ message, type }));
  const compiler = new Compiler(source, options);
  let story = null;
  try {
    story = compiler.Compile();
  } catch (e) {
    // The compiler throws after reporting its errors through the handler.
    if (messages.length === 0) messages.push({ message: exceptionMessage(e), type: 2 });
  }
  for (const m of messages) process.stderr.write(`${inkFile}: ${m.message}\n`);
  if (story === null || messages.some((m) => m.type === 2)) {
    process.stderr.write(`${inkFile}: compilation failed\n`);
    return 1;
  }
  fs.writeFileSync(jsonFile, story.ToJson());
  return 0;
}

const usage = `usage:
  oracle.js compile STORY.ink OUT.json
  oracle.js play [--seed N] [--fallbacks] [--bind NAME=KIND] [--bind-safe NAME=KIND]
                 [--observe NAME] [--set NAME=JSON] [--var NAME] [--start PATH]
                 [--global-tags] [--path-tags PATH]
                 [--load-state FILE] [--save prompt:K|choice:K|end FILE] STORY.json < input
`;

function main(argv) {
  const [command, ...rest] = argv;
  try {
    if (command === 'compile') {
      if (rest.length !== 2) throw new UsageError('compile needs STORY.ink OUT.json');
      return compile(rest[0], rest[1]);
    }
    if (command === 'play') {
      const opts = parsePlayArgs(rest);
      const chunks = [];
      const out = (s) => chunks.push(s);
      const flush = () => {
        fs.writeSync(1, chunks.join(''));
        chunks.length = 0;
      };
      try {
        const code = play(opts, out, readInputLines());
        flush();
        return code;
      } catch (e) {
        if (e instanceof UsageError) throw e;
        out('EXCEPTION: ' + exceptionMessage(e) + '\n');
        flush();
        return 1;
      }
    }
    throw new UsageError(command === undefined ? 'no command' : `unknown command: ${command}`);
  } catch (e) {
    if (!(e instanceof UsageError)) throw e;
    process.stderr.write(`oracle: ${e.message}\n${usage}`);
    return 2;
  }
}

process.exitCode = main(process.argv.slice(2));
