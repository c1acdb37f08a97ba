Start.
-> ta ->
Back.
-> tpick ->
After the pick.
-> tb -> never
=== ta ===
In A.
-> tc ->
A again.
->->
=== tb ===
In B.
->-> elsewhere
=== tc ===
In C.
->->
=== tpick ===
~ temp k = 5
* Pick {k}
  Picked {k}.
* Skip
- ->->
=== elsewhere ===
Elsewhere.
-> END
=== never ===
Never.
-> END
