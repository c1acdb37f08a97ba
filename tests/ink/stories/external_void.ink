EXTERNAL note(what)
EXTERNAL echo(x)
LIST Mood = calm, angry
VAR m = (calm, angry)
First.
~ note("first")
Second {echo(m)} {echo(-> target)} {echo(1.5)}.
~ note(3)
-> target
=== target ===
Target.
-> END
=== function note(what) ===
~ return
