VAR a = 1
Start.
~ a = 5
Broken {nothing() + 1}.
=== function nothing() ===
~ return
