# A fresh player in the browser: the menu, the first level won with its stored bombs, the reward
# collected; the save file holds the new balance.
wait-for MainPanel
tap claimBtn   # the first day's gift: a shop item, no coins
tap startBtn
wait-for GamePanel
expect-text LEVEL 1
place-bombs
tap boomButton
wait-for WinPanel 30
tap FakeRVMultiplyCollectBtn   # a first win with ads: the free multiply
wait-for MainPanel
expect-currency Coin > 100   # the free multiply: at least twice the reward (the gift is an item)
expect-saved Coin > 100
wait 1   # the data folder reaches the browser's storage
