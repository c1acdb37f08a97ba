VAR a = 1
VAR b = "s"
VAR c = 0
~ a = 2
~ a = 3
~ b = "t"
Line one.
~ a = 3
Line two.
~ a = 4
~ a = 1
Line three.
* [Change c]
  ~ c = c + 1
  ~ a = a + c
  Changed.
* [Keep]
  Kept.
- End with {a} {b} {c}.
