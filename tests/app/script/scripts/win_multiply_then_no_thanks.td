# The shipped game (ads on): a fresh player's first win offers the free multiply, which pays the
# reward times the gauge's zone; the second win offers the video multiply and, after its delay,
# no-thanks, which pays the plain reward (100). The currency bar and the save file follow the
# wallet each time.
wait-for MainPanel
tap claimBtn   # the first day's gift
tap startBtn
wait-for GamePanel
place-bombs
tap boomButton
wait-for WinPanel 30
remember Coin
tap FakeRVMultiplyCollectBtn
wait-for MainPanel
expect-currency Coin > +100   # at least twice the reward
expect-bar Coin > +100
expect-saved Coin > +100
tap startBtn
wait-for GamePanel
expect-text LEVEL 2
place-bombs
tap boomButton
wait-for WinPanel 30
remember Coin
tap noThanksBtn              # waits for its delay
wait-for MainPanel
expect-currency Coin = +100
expect-bar Coin = +100
expect-saved Coin = +100
