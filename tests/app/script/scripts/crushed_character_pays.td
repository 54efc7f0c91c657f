# Bonus characters pay into the level's reward: the first two levels pay the default reward, the
# third has two workers beside its stack, and its top comes down on at least one of them (ten
# coin flights of twice the bonus each: 1000 a worker), so its reward is that much larger.
wait-for MainPanel
tap startBtn
wait-for GamePanel
expect-text LEVEL 1
place-bombs
tap boomButton
wait 4
tap-any normalCollectBtn endBtn
wait-for MainPanel
tap startBtn
wait-for GamePanel
expect-text LEVEL 2
place-bombs
tap boomButton
wait 5
tap-any normalCollectBtn endBtn
wait-for MainPanel
expect-currency Coin = 700   # the first day's gift and two default rewards
tap startBtn
wait-for GamePanel
expect-text LEVEL 3
place-bombs
tap boomButton
wait 5
screenshot crushed_character.png   # a crushed grey worker beside the fallen stack (windowed runs)
tap-any normalCollectBtn endBtn
wait-for MainPanel
expect-currency Coin > 1699
