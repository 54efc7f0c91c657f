# The first level is a single tower: one cut of it may always win, so there is no losing bomb and
# the step says why.
wait-for MainPanel
tap claimBtn   # the first day's gift
tap startBtn
place-bombs losing
