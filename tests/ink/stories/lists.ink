LIST Colors = red, (green), blue = 5, yellow
LIST Sizes = small, medium, large
VAR c = (red, blue)
VAR e = ()
A {c} [{e}] {Colors} {LIST_COUNT(c)} {LIST_MIN(c)} {LIST_MAX(c)} {LIST_ALL(c)} {LIST_INVERT(c)}
B {c + yellow} {c - red} {c ? red} {c !? green} {c has blue} {c ^ (blue, yellow)} {c hasnt yellow}
C {LIST_VALUE(blue)} {red + 1} {yellow - 1} {Colors(5)} [{Colors(3)}] {LIST_RANGE(LIST_ALL(Colors), 2, 5)}
D {c == (red, blue)} {c > (green)} {(red) < (blue)} {c + small} {(red, blue) + 1} {not e} {LIST_VALUE(())}
~ c += green
~ c -= (red, yellow)
~ Sizes = (large, small)
E {c} {Sizes} {LIST_MIN(Sizes)} {c >= (green)} {c <= (green, blue, yellow)} {Sizes.medium} {Colors.blue}
~ c = ()
F [{c}] [{LIST_ALL(c)}] {LIST_COUNT(LIST_ALL(Sizes))}
~ temp multi = (red, small, large)
G {multi} {LIST_COUNT(multi)} {multi ? (small, red)} {LIST_MAX(multi)}
