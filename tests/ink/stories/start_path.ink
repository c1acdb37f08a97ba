VAR v = 0
Top.
-> END
=== k ===
K {TURNS()} {k}.
* [Back to k] -> k
* [Top] -> END
=== other ===
= inner
Other inner {v}.
-> END
