-> loop
=== loop ===
{A|B|C} {&X|Y} {!one|two} [{loop}]
{stopping:
- First
- Second
}
{cycle:
- Red
- Green
}
{once:
- Only once
}
+ [again] -> loop
+ [stop] -> END
