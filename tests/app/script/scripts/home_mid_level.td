# Leaving a level half-way, by the home button and by the back key (which presses home on the
# HUD): back on the menu, nothing is paid, and the same level comes again.
wait-for MainPanel
tap claimBtn   # the first day's gift
tap startBtn
wait-for GamePanel
place-bombs
tap homeBtn
wait-for MainPanel
expect-currency Coin = 0   # the first day's gift is an item, and nothing for the level left
tap startBtn
wait-for GamePanel
expect-text LEVEL 1
wait 1
key escape
wait-for MainPanel
tap startBtn
wait-for GamePanel
expect-text LEVEL 1
