VAR gold = 5
LIST Items = sword, shield
VAR inv = ()
~ SEED_RANDOM(7)
-> shop
=== shop ===
~ temp price = 2
Shop {shop}. Gold {gold}. {~Hi|Hey|Yo}
* [Buy sword] 
  ~ gold -= price
  ~ inv += sword
  Bought {inv}.
  -> shop
* [Buy shield] 
  ~ gold -= price + 1
  ~ inv += shield
  Bought {inv}.
  -> shop
* [Leave] Bye with {inv}, {gold} gold, roll {RANDOM(1,100)}.
  -> END
