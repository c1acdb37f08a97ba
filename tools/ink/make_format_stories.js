#!/usr/bin/env node
// Writes the hand-made JSON stories of tests/ink/stories from formats.ink: the same
// story in the older formats 18 to 20 (tag objects instead of tag markup, 1/0 instead
// of booleans, no FLOOR), one with read-count targets and a variable that do not exist
// (warnings),
// files the loader must refuse, and a story with whole-number literals beyond the range
// of a double (huge_literals). Run it again only when formats.ink or the source below
// changes; the results are committed as story sources.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const stories = path.resolve(__dirname, '..', '..', 'tests', 'ink', 'stories');
const tmpDir = fs.mkdtempSync(path.join(os.tmpdir(), 'ink-'));
function compile(source) {
  const out = path.join(tmpDir, path.basename(source, '.ink') + '.json');
  execFileSync(process.execPath, [path.join(__dirname, 'oracle.js'), 'compile', source, out], { stdio: 'inherit' });
  return fs.readFileSync(out, 'utf8');
}
const base = JSON.parse(compile(path.join(stories, 'formats.ink')));

function mapArrays(value, f) {
  if (Array.isArray(value)) return f(value.map((v) => mapArrays(v, f)));
  if (value && typeof value === 'object') {
    const o = {};
    for (const k of Object.keys(value)) o[k] = mapArrays(value[k], f);
    return o;
  }
  return value;
}

// "#", "^text", "/#" becomes the old {"#": "text"} object; two "nop" keep the indices of
// the following content, which paths such as "0.13" refer to.
function legacyTags(items) {
  const out = [];
  for (let i = 0; i < items.length; ++i) {
    const t = items[i + 1];
    if (items[i] === '#' && typeof t === 'string' && t.startsWith('^') && items[i + 2] === '/#') {
      out.push({ '#': t.slice(1) }, 'nop', 'nop');
      i += 2;
    } else {
      out.push(items[i]);
    }
  }
  return out;
}

const intBools = (items) => items.map((x) => (x === true ? 1 : x === false ? 0 : x));
const clone = (v) => JSON.parse(JSON.stringify(v));
const withVersion = (story, version) => Object.assign(story, { inkVersion: version });
const write = (name, story) => fs.writeFileSync(path.join(stories, name + '.json'), JSON.stringify(story) + '\n');
const replaceText = (story, from, to) => JSON.parse(JSON.stringify(story).split(from).join(to));

const v20 = withVersion(mapArrays(clone(base), legacyTags), 20);
const v19 = withVersion(mapArrays(clone(v20), intBools), 19);
const v18 = withVersion(replaceText(v19, '"FLOOR"', '"nop"'), 18);
write('legacy_v20', v20);
write('legacy_v19', v19);
write('legacy_v18', v18);
// The second read of `flag` names a variable nobody declared.
const missing = replaceText(base, '{"^->":"side"}', '{"^->":"nowhere"}');
missing.root[0][16] = { 'VAR?': 'ghost' };
write('warnings', missing);
write('version_too_new', withVersion(clone(base), 22));
write('version_too_old', withVersion(clone(base), 17));
const noVersion = clone(base);
delete noVersion.inkVersion;
write('not_a_story', noVersion);
const noRoot = clone(base);
delete noRoot.root;
write('no_root', noRoot);

// No compiler writes a whole number beyond the range of a double, but a reader meets one
// in hand-made JSON: the reference reads "9" repeated 309 times as Infinity. The story is
// compiled with stand-in numbers, which are then spelled out that long.
const hugeSource = path.join(tmpDir, 'huge_literals.ink');
fs.writeFileSync(hugeSource, [
  'VAR huge = 271828182',
  'Read as {huge} and {-huge}; written negative {-314159265}.',
  '{huge > 1000: larger|smaller} than a thousand, {huge == huge: equal to itself|unequal}.',
  'Plus one {huge + 1}, halved {huge / 2}, floored {FLOOR(huge)}.',
  '-> END',
  '',
].join('\n'));
const nines = '9'.repeat(309);
const huge = compile(hugeSource).trim().split('271828182').join(nines).split('-314159265').join('-' + nines);
fs.writeFileSync(path.join(stories, 'huge_literals.json'), huge + '\n');
