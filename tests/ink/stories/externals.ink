EXTERNAL multiply(a, b)
EXTERNAL describe(x)
VAR score = 0
Result: {multiply(3, 4)}
~ score = multiply(2, 5)
Score {score}.
Described {describe("word")} {describe(2.5)} {describe(true)}.
-> END
=== function multiply(a, b) ===
~ return a * b * 100
=== function describe(x) ===
~ return "fallback {x}"
