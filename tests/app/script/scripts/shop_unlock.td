# The shop: coins from the first day's gift and a won level buy a random skin there, and the
# item bought is worn. shop_after_restart.td plays next on the same data folder.
wait-for MainPanel
tap claimBtn   # the first day's gift
tap startBtn
wait-for GamePanel
place-bombs
tap boomButton
wait 4
tap-any normalCollectBtn FakeRVMultiplyCollectBtn   # a first win with ads: the free multiply
wait-for MainPanel
expect-currency Coin > 500
tap shopBtn
wait-for ShopPanel
expect-equipped CHARACTER_SKIN Skin_Classic
expect-text UNLOCK RANDOM
remember Coin
tap Shop_UnlockRndBtn_CHARACTER_SKIN
wait 2
expect-equipped CHARACTER_SKIN not Skin_Classic
expect-currency Coin < +0   # the item's price paid
tap homeBtn
wait-for MainPanel
