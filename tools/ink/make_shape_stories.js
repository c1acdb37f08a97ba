#!/usr/bin/env node
// Generates the stories the runtime benchmarks play besides the long story, one for each
// kind of work a story can be heavy in. Each is a ring of knots that play never leaves:
//
//   choices    a short line, then many choices a turn: sticky and once-only, conditions,
//              start and choice-only text, tags, and two more from a thread
//   text       passages of many lines: glue, tags (some with expressions), alternatives,
//              conditionals and runs of whitespace, then a choice of two ways on
//   functions  functions and variables: recursion, reference parameters, temporaries,
//              tunnels, integer and float arithmetic and strings built by functions
//
// Usage: make_shape_stories.js SHAPE [--knots N] OUT.ink
'use strict';

const fs = require('fs');

function ring(knots, i, by) {
  return (i + by + knots * 8) % knots;
}

function makeChoicesStory(knots) {
  const lines = [];
  const add = (s) => lines.push(s);
  add('VAR gold = 3');
  add('VAR moves = 0');
  add('VAR lantern = false');
  add('-> c0');
  add('');
  // Two choices offered at every post from a thread, leading on to where the post says.
  add('=== shared(at, -> onward) ===');
  add('+ [Check the map at post {at}] #map');
  add('  The map shows post {at}.');
  add('  -> onward');
  add('+ {lantern} [Trim the lantern] #lantern #slow');
  add('  ~ lantern = false');
  add('  -> onward');
  add('- -> DONE');
  add('');
  for (let i = 0; i < knots; ++i) {
    add(`=== c${i} ===`);
    add('~ moves++');
    add(`Post ${i}{moves % 4 == 0:, tired|}. #post${i}`);
    add(`<- shared(${i}, -> c${ring(knots, i, 2)})`);
    add(`+ [North to post ${ring(knots, i, 1)}] #dir:north`);
    add(`  -> c${ring(knots, i, 1)}`);
    add(`+ {gold > 2} Pay[] a coin to pass the gate. #pay`);
    add('  ~ gold -= 1');
    add(`  -> c${ring(knots, i, 7)}`);
    add(`+ Look[ around] carefully{~.|!|?}`);
    add(`  -> c${ring(knots, i, 3)}`);
    add(`* {c${i} > 1} [Remember post ${i}] #memory`);
    add(`  -> c${ring(knots, i, -4)}`);
    add(`+ [Rest a while] #rest #slow`);
    add('  ~ gold += 2');
    add(`  -> c${ring(knots, i, 1)}`);
    add(`+ {moves % 2 == 0} [Sing{lantern: by lantern light|}]`);
    add('  ~ lantern = not lantern');
    add(`  -> c${ring(knots, i, 5)}`);
    add(`+ {gold < 20} [Search the ditch for coins]`);
    add('  ~ gold += 1');
    add(`  -> c${ring(knots, i, -1)}`);
    add('');
  }
  return lines.join('\n') + '\n';
}

function makeTextStory(knots) {
  const lines = [];
  const add = (s) => lines.push(s);
  add('VAR mood = "grey"');
  add('VAR speaker = "guide"');
  add('VAR miles = 0');
  add('-> t0');
  add('');
  for (let i = 0; i < knots; ++i) {
    add(`=== t${i} ===`);
    add(`# scene ${i}`);
    add('~ miles++');
    add(`The road bends ${i % 9 + 2} times <>`);
    add('and then, <>');
    add('{~once more|again|still}, it bends. #road #mile{miles}');
    add('Birds sing {&softly|loudly|not at all} in the {mood} morning. #birds');
    add(`{t${i} > 1: You have been here before.|A new place.} <>`);
    add('It smells of {~pine|rain|smoke} and <>');
    add('   {&wet   stone|cut grass|old   leaves}.');
    add('"Hello," says the {~old|young} {&walker|rider}. #speaker:{speaker} #line{miles % 5}');
    add('    Spaces   run   together   here, <>');
    add('<> and glue joins   them <>');
    add('    to the next part.');
    add('{miles % 3:');
    add('- 0: The sky is clear. #sky:clear');
    add('- 1: Clouds gather <>');
    add('     over the hills. #sky:cloud');
    add('- else: It starts to rain. #sky:rain #wet');
    add('}');
    add(`Mile {miles}; {mood} all the way{~.|!|...} #pace`);
    add(`~ mood = "{~grey|bright|quiet|restless}"`);
    add(`+ [Walk on] #walk`);
    add(`  -> t${ring(knots, i, 1)}`);
    add(`+ [Take the side path] #side`);
    add('  ~ speaker = "{speaker == "guide": stranger|guide}"');
    add(`  You leave the road.`);
    add(`  -> t${ring(knots, i, 6)}`);
    add('');
  }
  return lines.join('\n') + '\n';
}

function makeFunctionsStory(knots) {
  const lines = [];
  const add = (s) => lines.push(s);
  add('VAR total = 0');
  add('VAR counter = 1');
  add('VAR scale = 0.5');
  add('VAR title = "traveller"');
  add('-> f0');
  add('');
  add('=== function fact(n) ===');
  add('{ n <= 1:');
  add('  ~ return 1');
  add('}');
  add('~ return n * fact(n - 1)');
  add('');
  add('=== function fib(n) ===');
  add('{ n < 2:');
  add('  ~ return n');
  add('}');
  add('~ return fib(n - 1) + fib(n - 2)');
  add('');
  add('=== function gcd(a, b) ===');
  add('{ b == 0:');
  add('  ~ return a');
  add('}');
  add('~ return gcd(b, a % b)');
  add('');
  add('=== function square(x) ===');
  add('~ return x * x');
  add('');
  add('=== function add_to(ref x, by) ===');
  add('~ x = (x + by) % 1000');
  add('');
  add('=== function ratio(a, b) ===');
  add('~ return FLOOR(a * scale * 100.0 / (b + 1)) / 100.0');
  add('');
  add('=== function grade(n) ===');
  add('{');
  add('- n > 600: ~ return "high"');
  add('- n > 300: ~ return "middling"');
  add('- else: ~ return "low"');
  add('}');
  add('');
  add('=== function name_of(k) ===');
  add('{ k:');
  add('- 0: ~ return "fox"');
  add('- 1: ~ return "owl"');
  add('- 2: ~ return "hare"');
  add('- else: ~ return "wren"');
  add('}');
  add('');
  add('=== function greet(who) ===');
  add('~ temp g = "dear " + who');
  add('~ return g');
  add('');
  add('=== tally ===');
  add('~ temp before = total');
  add('~ add_to(total, counter % 17)');
  add('Tally {before} to {total}.');
  add('->->');
  add('');
  for (let i = 0; i < knots; ++i) {
    add(`=== f${i} ===`);
    add(`~ temp a = ${i} + counter % 50`);
    add('~ temp b = square(a % 7) + fact(a % 6)');
    add('~ counter = counter + 1');
    add('~ add_to(total, b)');
    add('~ scale = scale + 0.25');
    add('{ scale > 4:');
    add('  ~ scale = 0.5');
    add('}');
    add('Sum of {a} and {b} is {a + b}; gcd {gcd(a + 12, b + 18)}, fib {fib(a % 9)}.');
    add('The total {total} is {grade(total)}, ratio {ratio(total, counter)}.');
    add('~ title = greet(name_of(counter % 4))');
    add('Hello, {title}; {counter % 3 == 0:a third turn|turn {counter}}.');
    add('-> tally ->');
    add(`+ [Go on] #on`);
    add(`  -> f${ring(knots, i, 1)}`);
    add(`+ {total > 300} [Spend some]`);
    add('  ~ total = total - 100');
    add(`  -> f${ring(knots, i, 4)}`);
    add('');
  }
  return lines.join('\n') + '\n';
}

const makers = { choices: makeChoicesStory, text: makeTextStory, functions: makeFunctionsStory };

module.exports = { makers, makeChoicesStory, makeTextStory, makeFunctionsStory };

if (require.main === module) {
  const args = process.argv.slice(2);
  let knots = 100;
  let shape = null;
  let out = null;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--knots') knots = Number(args[++i]);
    else if (shape === null) shape = args[i];
    else out = args[i];
  }
  if (!makers[shape] || out === null || !Number.isInteger(knots) || knots < 1) {
    process.stderr.write(`usage: make_shape_stories.js ${Object.keys(makers).join('|')} [--knots N] OUT.ink\n`);
    process.exitCode = 2;
  } else {
    fs.writeFileSync(out, makers[shape](knots));
  }
}
