# A fresh player: the menu, the first level won with its stored bombs, the reward collected,
# then the next level.
expect-currency Coin = 0
wait-for MainPanel
tap startBtn
wait-for GamePanel
expect-text LEVEL 1
place-bombs
tap boomButton
wait 4
tap-any normalCollectBtn endBtn   # the HUD's own end card until the win panel exists
wait-for MainPanel
expect-currency Coin > 0
tap startBtn
wait-for GamePanel
expect-text LEVEL 2
screenshot level_2.png   # noted and skipped: the run is headless
