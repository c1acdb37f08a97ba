VAR t = -> knot
print: {t}
~ temp u = -> other
{t == u} {t == -> knot}
-> t
=== knot ===
In knot.
-> pass(-> other)
=== pass(-> target) ===
-> target
=== other ===
Other.
~ t = -> third
-> t
=== third ===
Third {knot} {other}.
-> END
