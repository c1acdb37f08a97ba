Before.
-> t ->
After.
-> END
=== t ===
In the tunnel.
