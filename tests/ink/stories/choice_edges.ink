VAR mood = "calm"
VAR count = 2
-> talk
=== talk ===
* [Ask {count > 1: twice|once} in a {mood} voice]
  Asked.
* (greet) [Greet {name("Ann")}]
  Greeted {greet}.
* {count == 2} [Count {count * 10}]
  Counted.
+ [Sticky {talk}]
  ~ count = count + 1
  Sticky again.
- (g) Gathered {g}.
{g < 3: -> talk}
Enough.
-> END
=== function name(who) ===
~ return who + "!"
