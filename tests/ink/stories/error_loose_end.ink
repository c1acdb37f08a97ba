-> k
=== k ===
Text in k
