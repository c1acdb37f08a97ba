#globaltag
Hello #linetag
VAR flag = true
{flag: yes|no} {not flag} {FLOOR(2.5)}
* Pick [me #inchoice] now #after
- Next {TURNS_SINCE(-> side)} {READ_COUNT(-> side)}.
-> END
=== side ===
Side.
-> END
