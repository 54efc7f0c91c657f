# The same browser after a reload of the page: the coins and the level reached are still there.
wait-for MainPanel
expect-currency Coin > 100
expect-saved Coin > 100
tap startBtn
wait-for GamePanel
expect-text LEVEL 2
