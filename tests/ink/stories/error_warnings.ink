VAR gone = -> knot
Count {READ_COUNT(gone)} {TURNS_SINCE(gone)}.
-> knot
=== knot ===
Knot.
-> END
