VAR nom = "Zoë"
Café au lait — naïve façade, {nom} says “hi” ✓.
Ελληνικά and кириллица, 日本語 and emoji 🦅.
-> café
=== café ===
{~un|deux|trois|quatre} {~α|β|γ}
+ [Encore ☕] -> café
+ [Fini] -> fin
=== fin ===
Fin, {nom}. Escapes: \{braces\} and a \# hash and a back\\slash.
-> END
