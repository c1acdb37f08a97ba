LIST Mood = calm, (angry)
VAR n = 1
VAR s = "a"
VAR f = 0.5
VAR m = calm
VAR t = -> place
-> place
=== place ===
~ n = 2
~ s = "b"
~ f = 1.25
~ m = angry
Here {TURNS_SINCE(-> place)}. #where
-> tun ->
Back from the tunnel with {n} {s} {f} {m} {t}.
* Go #gotag
  -> END
* Again
  -> place
=== tun ===
~ temp k = 5
* Pick {k}
  Picked {k}.
* Skip {k + 1}
- ->->
