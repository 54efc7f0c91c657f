# Spending what a win earned: an upgrade on the menu, then the shop, where coins buy a random skin
# (worn at once) and a video unlocks a haircut, worn as soon as its unlock has played.
# meta_progress_after_restart.td plays next on the same data folder. Both play with the random
# items drawn from seed 1, under which the first day's gift is an accessory: the skin and the
# haircut start as a fresh player's.
wait-for MainPanel
tap claimBtn   # the first day's gift: an item, no coins
tap startBtn
wait-for GamePanel
place-bombs
tap boomButton
wait 4
tap-any normalCollectBtn FakeRVMultiplyCollectBtn   # a first win with ads: the free multiply
wait-for MainPanel
expect-currency Coin > 0
# The pickup coins card: its level for its price.
expect-upgrade Upgrade0 = 0
remember Coin
tap Upgrade0/classicBtn
expect-upgrade Upgrade0 = 1
expect-currency Coin < +0
expect-text x2
# The shop: a random skin for coins.
tap shopBtn
wait-for ShopPanel
expect-equipped CHARACTER_SKIN Skin_Classic
expect-text UNLOCK RANDOM
remember Coin
tap Shop_UnlockRndBtn_CHARACTER_SKIN
wait 2
expect-equipped CHARACTER_SKIN not Skin_Classic
expect-currency Coin < +0   # the item's price paid
# A haircut for one video: its button shows it unlocked and puts it on without a page change.
tap Shop_Tab_HAIRCUT
expect-equipped HAIRCUT Hair_ShortCrop
tap Shop_HAIRCUT1Btn_RV
ad finish
wait 2
expect-equipped HAIRCUT Hair_Pigtails
tap homeBtn
wait-for MainPanel
