-> hub
=== hub ===
Hub turns {TURNS()} visits {hub}.
* [Only choice] Chosen at turn {TURNS()}.
  -> hub
* -> side
=== side ===
Side turns {TURNS()} since hub {TURNS_SINCE(-> hub)}.
+ [Go on] -> last
=== last ===
Last turns {TURNS()} since hub {TURNS_SINCE(-> hub)} since side {TURNS_SINCE(-> side)}.
-> END
