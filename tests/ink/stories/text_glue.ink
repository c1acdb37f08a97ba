Hello   there    world.   
   Leading spaces.
Word{" "}word and {""}   gap.
A <>
B
C
<> D
A{two()}B
C {nothing()} D
H
{lead()}I
Tabs	and  spaces	 mixed  .
Line with trailing glue <>
-> next
=== next ===
   continues here.
* [Trailing space] 
  Next line.
* [No trailing space]
  Next line.
* [Go] Chosen text -> END
- After the gather.
-> END
=== function two() ===
line1
line2
=== function nothing() ===
~ return
=== function lead() ===
<> lead
