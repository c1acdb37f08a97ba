VAR hp = 10
{fact(5)} {hp}
~ hurt(hp, 3)
HP {hp}.
~ temp t = 1
~ bump(t)
~ bump(t)
t {t}.
{describe(2)} and {describe(7)}.
Sum {add3(1, 2.5, 3)} {add3("a", 1, 2)}
~ greet("Ann")
{nothing()}Empty call above.
Half {half(7)} {half(7.0)}
-> END
=== function fact(n) ===
{ n <= 1:
  ~ return 1
}
~ return n * fact(n - 1)
=== function hurt(ref x, amount) ===
~ x = x - amount
=== function bump(ref v) ===
~ v++
=== function describe(n) ===
{ n > 5:
  ~ return "big"
- else:
  ~ return "small"
}
=== function add3(a, b, c) ===
~ return a + b + c
=== function greet(who) ===
Hello, {who}!
=== function nothing() ===
~ return
=== function half(x) ===
~ return x / 2
