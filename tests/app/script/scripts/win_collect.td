# A fresh player wins the first level and collects on the win panel of a game without ads (the
# test runs it on the shipped content with ads off): the panel shows the level's reward (the
# default 100: the first level pays no coins of its own), and the wallet, the currency bar and the
# save file on disk each go from the first day's gift (500) to 600.
wait-for MainPanel
tap claimBtn   # the first day's gift
tap startBtn
wait-for GamePanel
place-bombs
tap boomButton
wait-for WinPanel 30
remember Coin
expect-bar Coin = +0
wait 4                       # the reveal: banner, column, the counter counting up, the buttons
expect-text REWARD
expect-text 100
tap normalCollectBtn
expect-currency Coin = +100  # credited at once, as the coins leave
wait-for MainPanel
expect-currency Coin = +100
expect-bar Coin = +100
expect-saved Coin = +100
