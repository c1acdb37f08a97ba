* Hello[.], world.
*  Spaced  [ out ]  text
* [Only bracket] Post.
* Plain choice
* Both [inside] outside -> after
- Done.
-> END
=== after ===
After the divert.
-> END
