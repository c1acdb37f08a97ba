LIST Colors = red, green, blue, yellow
LIST Pets = cat = 2, dog = 4
VAR c = (blue, red)
VAR p = ()
A {LIST_RANGE(LIST_ALL(Colors), green, blue)} {LIST_RANGE(c, (green), (yellow))} {c + 1} {c - 1} {(yellow) + 1}
B {LIST_MIN((green, cat))} {LIST_MAX((dog, yellow))} {(cat, red) + (dog)} {LIST_VALUE(dog)} {Pets(4)} {Pets(3) == ()}
~ p = cat
~ p += dog
~ p -= (cat, dog)
C [{p}] {LIST_ALL(p)} {LIST_INVERT(p)} {LIST_COUNT(p)} {p == ()} {p ? cat}
~ c = c + (green, blue)
D {c} {c ^ (green, yellow)} {c > (red)} {c < (yellow)} {c >= (red, blue)} {c <= (blue, yellow)}
E {(red, blue) && (green)} {(red) or ()} {() && (red)} {(cat) == (cat)} {(cat) != (dog)}
~ SEED_RANDOM(3)
F {LIST_RANDOM(c)} {LIST_RANDOM(c)} {LIST_RANDOM(c)} {LIST_RANDOM(())} [{LIST_RANDOM(p)}]
-> END
