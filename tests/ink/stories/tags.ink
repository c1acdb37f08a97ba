# author: Someone
# title: Demo
VAR n = 3
Line one #t1 #t2
# before
Line two
Line {n} three #dyn{n} tag
Glued #g1
<> on #g2
After glue
* Choice A #ca
* Choice B [#inside] bracket #after
* [Choice C #cc] after C
* A #t1 #t2 [B #t3] C #t5
- -> knot
=== knot ===
# k1
Knot line
# final
-> END
