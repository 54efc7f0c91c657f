# A step that cannot be done ends the run with exit code 1 and the line that failed.
tap claimBtn
tap startBtn
place-bombs none
tap noSuchButton
wait 1
