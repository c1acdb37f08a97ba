-> menu
=== menu ===
Menu {menu}.
* (one) [One] Took one.
* Two [extra] done.
+ (st) Sticky {st}
* {one} [After one] Special.
* {not one} [Not yet one] Before one.
+ {st >= 2} [Leave] -> END
- -> menu
