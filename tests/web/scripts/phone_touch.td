# A phone's first visit: the gift claimed and the first level opened by the script, then one finger
# of the browser's own (browser_test.sh taps the tower through the DevTools protocol): that tap is
# the page's first gesture, so it starts the sound, and it places a bomb, which ends the run.
wait-for MainPanel
tap claimBtn
tap startBtn
wait-for GamePanel
expect-text LEVEL 1
wait 10
expect-text no bomb was placed by the finger   # not on screen: reached only when no bomb was placed
