# After the kill: the game starts again on the level after the won one.
wait-for MainPanel
tap startBtn
wait-for GamePanel
expect-text LEVEL 2
