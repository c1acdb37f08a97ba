VAR total = 0
-> greet("Bo") ->
~ temp target = -> shout
-> target ->
~ temp n = 1
~ twice(n)
N is {n}.
-> k.s(3)
=== greet(who) ===
Hello {who}.
->->
=== shout ===
HEY.
->->
=== function twice(ref x) ===
~ once(x)
~ once(x)
=== function once(ref y) ===
~ y = y * 3
=== function allowed(v) ===
~ return v > 1
=== k ===
= s(times)
Stitch with {times}.
+ {allowed(times)} [Allowed {times}]
  ~ total = total + times
  {total > 5: -> done_here}
  -> k.s(times + 3)
* {allowed(0)} [Never allowed]
  Never.
* [Leave]
  -> DONE
- -> END
= done_here
Done here with {total}.
-> END
