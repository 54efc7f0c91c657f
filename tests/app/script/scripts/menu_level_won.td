# A fresh player: the menu, the first level won with its stored bombs, then the next level.
expect-currency Coin = 0
tap-any startBtn PLAY
expect-text LEVEL 1
place-bombs
tap-any boomButton BOOM
wait 8
expect-text LEVEL COMPLETE
tap-any nextBtn normalCollectBtn NEXT
tap-any startBtn PLAY
expect-text LEVEL 2
screenshot level_2.png   # noted and skipped: the run is headless
