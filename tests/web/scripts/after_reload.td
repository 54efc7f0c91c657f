# The same browser after a reload of the page: the coins and the level reached are still there.
wait-for MainPanel
expect-currency Coin > 500
expect-saved Coin > 500
tap startBtn
wait-for GamePanel
expect-text LEVEL 2
