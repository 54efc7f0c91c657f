# A level's building falling: the bombs placed and set off, the screenshot taken as it comes down.
wait-for MainPanel
tap startBtn
wait-for GamePanel
place-bombs
tap boomButton
wait 2.2
