-> start
=== start ===
Start.
<- extra("one")
<- extra("two")
* Main choice -> END
=== extra(x) ===
Extra {x}.
* Extra {x} choice
  Took {x}.
  -> DONE
