# The menu of a game without ads, in a real window: the day's gift pays two upgrades, after which
# the row of upgrade buttons shows the one the player can still afford, the one that takes every
# coin left, and the one greyed by its veil because it costs more than the wallet holds.
wait-for MainPanel
tap claimBtn   # the first day's gift: 500 coins (no shop item is left to give)
wait-for MainPanel
wait 1
tap Upgrade2/classicBtn   # worker coins, 150; next price 350
wait 1
tap Upgrade1/classicBtn   # level reward, 100; next price 250
wait 2
expect-currency Coin = 250
screenshot upgrade_row.png
