VAR n = 2
{nothing()}
Before a blank-output line.
{n > 5: Big}
After it.
Spaces {n}   then{" "}   more   {n}   .
One<>
<>Two<>
   <>   Three
~ temp t = 1
Logic above, {t}.
{shout("a")} and {shout("b")}
A tag-only line follows.
#alone
Done, # with a tag after a comma
Trailing space before tag   #spaced
-> END
=== function nothing() ===
~ return
=== function shout(x) ===
  {x}!   
