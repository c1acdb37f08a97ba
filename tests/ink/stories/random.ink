~ SEED_RANDOM(42)
{RANDOM(1,6)} {RANDOM(1,6)} {RANDOM(1,100)} {RANDOM(-5,5)}
-> loop
=== loop ===
{~a|b|c|d}
{shuffle once:
- A
- B
}
{shuffle stopping:
- X
- Y
- Z
}
+ [again] -> loop
+ [stop] -> END
