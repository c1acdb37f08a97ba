VAR coins = 0
-> tunnel_start ->
Back at the top.
-> hall
=== tunnel_start ===
~ temp n = 2
-> step(n) ->
Tunnel start done.
->->
=== step(x) ===
Step {x}.
{x > 0: -> step(x - 1) ->}
->->
=== hall ===
The hall.
<- pocket
<- door("red")
<- door("blue")
+ [Wait] Waiting.
  -> hall
- (after) After the hall {after}.
-> END
=== pocket ===
~ coins++
Coins {coins}.
* {coins > 1} [Spend a coin]
  ~ coins--
  Spent.
  -> hall.after
- -> DONE
=== door(colour) ===
* [Open the {colour} door]
  The {colour} door opens.
  -> hall.after
