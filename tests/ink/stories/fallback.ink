-> menu
=== menu ===
Menu.
* [One] Took one.
* [Two] Took two.
* -> fallback
- -> menu
=== fallback ===
Fallback reached.
* {false} [Hidden] Never.
* ->
  Silent fallback with text.
- Sticky fallback next.
-> loop
=== loop ===
{loop < 3: Loop {loop}.}
* {loop < 3} [Again] -> loop
+ ->
  Out of the loop.
  -> END
