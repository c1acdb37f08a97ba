#!/usr/bin/env node
// Generates the long ink story the runtime benchmarks play: a ring of knots, each with
// text, glue, tags, variables, a temporary, a function call, a conditional, sequences,
// list operations and sticky choices that lead on to other knots, so that play never
// ends. Usage: make_long_story.js [--knots N] OUT.ink
'use strict';

const fs = require('fs');

function makeLongStory(knots) {
  const lines = [];
  const add = (s) => lines.push(s);
  add('LIST Items = lamp, rope, (map), key, coin');
  add('VAR gold = 10');
  add('VAR steps = 0');
  add('VAR mood = "calm"');
  add('VAR luck = 0.5');
  add('VAR items = (map)');
  add('-> k0');
  add('');
  add('=== function bump(ref x, by) ===');
  add('~ x = x + by');
  add('~ return x');
  add('');
  add('=== function describe(n) ===');
  add('{ n % 3:');
  add('- 0: ~ return "quiet"');
  add('- 1: ~ return "busy"');
  add('- else: ~ return "odd"');
  add('}');
  add('');
  for (let i = 0; i < knots; ++i) {
    const next = (i + 1) % knots;
    const jump = (i * 7 + 3) % knots;
    const back = (i + knots - 5) % knots;
    const item = ['lamp', 'rope', 'key', 'coin'][i % 4];
    add(`=== k${i} ===`);
    add(`# knot ${i}`);
    add(`~ steps++`);
    add(`~ temp here = ${i} + steps`);
    add(`Room ${i}, visit {k${i}}, step {steps}, gold {gold}. #room${i}`);
    add(`The air is {describe(here)} <>`);
    add(`and {~still|moving|heavy} today; {&left|right|ahead} is open.`);
    add(`{gold > 20: You feel rich.|You count {gold} coins, luck {luck}.}`);
    add(`{items has ${item}: The ${item} is with you.|There is a ${item} here.}`);
    add(`{stopping: You arrive.|You return.|Again here, {TURNS_SINCE(-> k${i})} turns later.}`);
    add(`~ luck = luck + 0.25`);
    add(`+ [Take the ${item} and go on] #choice`);
    add(`  ~ items += ${item}`);
    add(`  ~ bump(gold, ${(i % 5) + 1})`);
    add(`  Taken; {LIST_COUNT(items)} things carried.`);
    add(`  -> k${next}`);
    add(`+ {gold > 5} [Pay to jump ahead]`);
    add(`  ~ gold -= 3`);
    add(`  ~ mood = "{mood == "calm": eager|calm}"`);
    add(`  Jumping, {mood}.`);
    add(`  -> k${jump}`);
    add(`+ [Go back a little]`);
    add(`  ~ items -= ${item}`);
    add(`  -> k${back}`);
    add('');
  }
  return lines.join('\n') + '\n';
}

module.exports = { makeLongStory };

if (require.main === module) {
  const args = process.argv.slice(2);
  let knots = 300;
  let out = null;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--knots') knots = Number(args[++i]);
    else out = args[i];
  }
  if (out === null || !Number.isInteger(knots) || knots < 1) {
    process.stderr.write('usage: make_long_story.js [--knots N] OUT.ink\n');
    process.exitCode = 2;
  } else {
    fs.writeFileSync(out, makeLongStory(knots));
  }
}
