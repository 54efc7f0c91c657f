# A fresh player: the menu, the first level won with its stored bombs, the reward collected,
# then the next level.
wait-for MainPanel
tap claimBtn   # the first day's gift
tap startBtn
wait-for GamePanel
expect-text LEVEL 1
place-bombs
tap boomButton
wait 4
expect-currency Coin = 0   # the first day's gift: a shop item while some remain, no coins
wait-for WinPanel 30
tap FakeRVMultiplyCollectBtn   # a first win with ads: the free multiply
wait-for MainPanel
expect-currency Coin > 0
tap startBtn
wait-for GamePanel
expect-text LEVEL 2
screenshot level_2.png   # noted and skipped: the run is headless
