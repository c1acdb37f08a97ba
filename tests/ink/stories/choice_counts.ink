-> k
=== k ===
* (a) A {a} {CHOICE_COUNT()}
* (b) B {b} {CHOICE_COUNT()}
- (g) gather {g} a={a} b={b}
{g < 2: -> k}
~ temp x = 1
-> p(x)
=== p(y) ===
~ temp x = 10
y={y} x={x}
* [pick {x}]
  after pick x={x} y={y}
  ~ x = x + 1
  -> q
* [other]
  other x={x}
  -> END
= q
q stitch p={p} q={q}
-> END
