# Bonus characters pay into the level's reward: the second level pays the default reward, the
# third has two workers beside its stack, and its top comes down on at least one of them (ten
# coin flights of twice the bonus each: 1000 a worker), so its reward is that much larger. The
# shipped game has ads: the first win takes the free multiply, later wins the plain reward by
# no-thanks.
wait-for MainPanel
tap claimBtn   # the first day's gift
tap startBtn
wait-for GamePanel
expect-text LEVEL 1
place-bombs
tap boomButton
wait 4
tap-any normalCollectBtn FakeRVMultiplyCollectBtn
wait-for MainPanel
tap startBtn
wait-for GamePanel
expect-text LEVEL 2
place-bombs
tap boomButton
wait 5
remember Coin
tap-any normalCollectBtn noThanksBtn
wait-for MainPanel
expect-currency Coin = +100   # the default reward
tap startBtn
wait-for GamePanel
expect-text LEVEL 3
place-bombs
tap boomButton
wait 5
screenshot crushed_character.png   # a crushed grey worker beside the fallen stack (windowed runs)
wait-for WinPanel 30
ad close   # the end-of-game interstitial, shown from the third win on
remember Coin
tap-any normalCollectBtn noThanksBtn
wait-for MainPanel
expect-currency Coin > +999   # at least one worker: 1000
