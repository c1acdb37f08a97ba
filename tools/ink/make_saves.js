#!/usr/bin/env node
// Writes the hand-made saves of tests/ink/saves from the reference's own save of
// shop_save.ink at its second set of choices (tests/ink/states/shop_prompt2.json): the
// same moment in the older layouts (version 8 without flows, version 9), as the C#
// engine writes it (no isInvisibleDefault, no previousRandom, a flow under another
// name), with a global the story does not declare, and saves the loader must refuse.
// Run it again only when that state changes; the results are committed.
'use strict';

const fs = require('fs');
const path = require('path');

const ink = path.resolve(__dirname, '..', '..', 'tests', 'ink');
const base = JSON.parse(fs.readFileSync(path.join(ink, 'states', 'shop_prompt2.json'), 'utf8'));
const clone = (v) => JSON.parse(JSON.stringify(v));
fs.mkdirSync(path.join(ink, 'saves'), { recursive: true });
const write = (name, save) => fs.writeFileSync(path.join(ink, 'saves', name + '.json'), JSON.stringify(save) + '\n');

// Version 8 kept the one flow's parts at the top level.
const v8 = clone(base);
const flow = v8.flows.DEFAULT_FLOW;
delete v8.flows;
delete v8.currentFlowName;
v8.callstackThreads = flow.callstack;
v8.outputStream = flow.outputStream;
v8.currentChoices = flow.currentChoices;
if (flow.choiceThreads) v8.choiceThreads = flow.choiceThreads;
v8.inkSaveVersion = 8;
write('shop_v8', v8);

write('shop_v9', Object.assign(clone(base), { inkSaveVersion: 9 }));

const csharp = clone(base);
for (const c of csharp.flows.DEFAULT_FLOW.currentChoices) delete c.isInvisibleDefault;
delete csharp.previousRandom;
csharp.flows = { Elsewhere: csharp.flows.DEFAULT_FLOW };
write('shop_other_flow', csharp);

const extra = clone(base);
extra.variablesState.ghost = 12;
extra.variablesState.gold = 40;
write('shop_undeclared_global', extra);

const noVersion = clone(base);
delete noVersion.inkSaveVersion;
write('shop_no_version', noVersion);

write('shop_too_old', Object.assign(clone(base), { inkSaveVersion: 7 }));

const badPath = clone(base);
badPath.flows.DEFAULT_FLOW.choiceThreads['4'].callstack[0].cPath = 'nowhere.0';
write('shop_bad_path', badPath);
