-> hub
=== hub ===
Hub {hub} turn {TURNS()} since {TURNS_SINCE(-> hub)} side {TURNS_SINCE(-> side)} reads {READ_COUNT(-> side)}
+ [Side] -> side
+ [Stay] -> hub
+ [Visit k] -> k.s
+ {side > 1} [Leave] -> END
=== side ===
Side {side} choices {CHOICE_COUNT()}.
-> hub
=== k ===
K top.
= s
In s: k={k} s={s}
- (g) gather g={g}
{k < 3: -> k.g2}
-> hub
- (g2) g2: k={k}
-> outside
=== outside ===
-> k.g
