VAR d = 0
Hi
-> d
