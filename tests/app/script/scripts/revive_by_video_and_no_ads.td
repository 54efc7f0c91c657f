# A lost level played again through a rewarded video watched to the end, then won; the removal of
# ads bought through the desktop store after a cancelled and a failed attempt.
wait-for MainPanel
tap claimBtn   # the first day's gift
tap startBtn
place-bombs
tap boomButton
tap-any normalCollectBtn FakeRVMultiplyCollectBtn   # a first win with ads: the free multiply
wait-for MainPanel
tap startBtn
expect-text LEVEL 2
place-bombs losing
key space
wait-for LosePopup 20
tap retryFakeRVBtn         # the first loss has a free chance: no video
wait-for MainPanel
tap startBtn
expect-text LEVEL 2
place-bombs losing
key space
wait-for LosePopup 20
tap-any retryRVBtn reviveRVBtn
wait-for EditorRewardedVideo
ad finish                  # the video to its end: the retry is paid for
wait-for MainPanel
tap startBtn
expect-text LEVEL 2
place-bombs
tap boomButton
wait-for WinPanel 30
ad close                   # the end-of-game interstitial
tap-any normalCollectBtn noThanksBtn   # later wins: the plain reward after the delay
wait-for MainPanel
expect-currency Coin > 600
tap noAdsBtn
wait-for StoreConfirmPopup
expect-text No Ads
tap cancelBtn              # the player says no: nothing is bought
wait-for MainPanel
store fail
tap noAdsBtn               # the store fails: no question, nothing bought
wait 1
tap noAdsBtn
wait-for StoreConfirmPopup
tap buyBtn
wait-for MainPanel
wait 1
