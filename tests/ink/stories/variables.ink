VAR gold = 5
VAR name = "Ann"
VAR rate = 1.5
VAR alive = true
CONST LIMIT = 10
~ temp local = gold * 2
Start: {name} has {gold} gold, rate {rate}, alive {alive}, local {local}, limit {LIMIT}.
~ gold = gold + LIMIT
~ local++
~ rate = rate * 2
{name} now has {gold} and local {local} and rate {rate}.
-> shop(3)
=== shop(price) ===
~ temp change = gold - price
Price {price}, change {change}.
* [Buy]
  ~ gold = change
  ~ name = name + " the buyer"
  Bought. {name} keeps {gold}.
* [Rename]
  ~ name = "Bea"
  ~ alive = false
  Renamed {name}, alive {alive}.
- -> END
