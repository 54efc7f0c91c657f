# The first level won, the second lost on purpose with one bomb whose cut leaves the building over
# the line, the lose popup's way on taken, and the same level is played again.
wait-for MainPanel
tap claimBtn   # the first day's gift
tap startBtn
place-bombs
tap boomButton
tap-any normalCollectBtn FakeRVMultiplyCollectBtn   # a first win with ads: the free multiply
wait-for MainPanel
remember Coin
tap startBtn
expect-text LEVEL 2
place-bombs losing
key space   # bombs to spare: the boom button only pops up once all are placed
wait-for LosePopup 20
wait 1
expect-text TOO HIGH
tap-any retryFakeRVBtn nextBtn noThanksBtn
wait-for MainPanel
expect-currency Coin = +0   # nothing for the loss
tap startBtn
expect-text LEVEL 2
