LIST Colors = red, green, blue
VAR c = (red, blue)
Roll {RANDOM(1,6)} {RANDOM(1,1000)}.
~ c += green
Pick {LIST_RANDOM(c)} {LIST_RANDOM(c)}.
-> k
=== k ===
{~a|b} {~x|y|z}
+ [more] -> k
+ [stop] -> END
