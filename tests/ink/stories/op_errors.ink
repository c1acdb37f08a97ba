VAR s = "abc"
VAR t = -> top
VAR n = 2
VAR f = 2.5
Top.
-> END
=== top ===
-> END
=== times_string ===
Before.
Value {s * 2}.
=== less_string ===
Before.
Value {s < "b"}.
=== divert_condition ===
Before.
{t: yes|no}
=== int_of_list ===
Before.
~ temp l = ()
Value {INT(l)}.
=== not_float ===
Not {not f} {not 0.0} {not (f - f)} {-f} {FLOOR(f) / 4} {INT(f) / 4} {CEILING(f) / 4} {-f / 2}.
-> END
=== int_plus_list ===
LIST Colors = red, green
Before.
Value {1 + red}.
