Before.
{RANDOM(5, 1)}
Not reached.
