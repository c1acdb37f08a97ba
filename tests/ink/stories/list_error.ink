LIST Colors = red, (green), blue = 5, yellow
LIST Sizes = small, medium, large
VAR c = (red, blue)
VAR e = ()
Before the error {c}.
D {c == (red, blue)} {c > (green)} {(red) < (blue)} {c + small} {(red, blue) + 1} {not e} {red == 1}
Never printed.
