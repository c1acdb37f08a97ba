Start.
Sum {nothing() + 1}.
Not reached.
=== function nothing() ===
~ return
