VAR s = "abc"
VAR empty = ""
F {"abc" + 1} {"abc" + 1.5} {1 + "2"} {"abc" ? "b"} {"abc" !? "z"} {"a" == "a"} {"a" != "b"}
~ s = s + "def"
~ temp t = "x{s}y"
G {s} {t} [{empty}] {empty == ""} {s ? ""}
~ temp n = 7
~ temp joined = "n={n}, f={n / 2.0}"
H {joined}
I "{s}" with  spaces   inside  {"  padded  "} end
