VAR x = 3
VAR name = "Bob"
{x > 2: big|small} {x == 1: one} {x != 1: notone}
{
- x == 1: A
- x == 3: B
- else: C
}
{x:
- 1: one
- 3: three
}
{x:
- 7: seven
- else: other
}
{name == "Bob":
  Hi Bob.
  {x > 1 and x < 5:
    Nested true.
  - else:
    Nested false.
  }
}
{not (x == 3): not three|is three}
{x < 0 or x > 2: either}
-> check(0)
=== check(n) ===
{n:
- 0: Zero.
- 1: One.
- else: Many {n}.
}
{n < 2: -> check(n + 1)}
-> END
