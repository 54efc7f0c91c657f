# Wins the first level, collects, then stays on the menu until it is killed (the kill test).
wait-for MainPanel
tap claimBtn   # the first day's gift
tap startBtn
wait-for GamePanel
place-bombs
tap boomButton
wait 6
expect-text LEVEL COMPLETE!
wait 3600   # the driver kills the game here
