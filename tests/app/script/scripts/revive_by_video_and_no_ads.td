# A lost level played again through a rewarded video watched to the end, then won, with the
# end-of-game interstitial once two levels are done; the removal of ads bought through the desktop
# store after a cancelled and a failed attempt, and no interstitial after a later win.
wait-for MainPanel
tap claimBtn   # the first day's gift
tap startBtn
place-bombs
tap boomButton
wait-for WinPanel 30
expect-none EditorInterstitial 2   # one level done: too early for an interstitial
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
wait-for EditorInterstitial 5   # two levels done and the first 30 s gone: the pacing allows one
ad close
tap-any normalCollectBtn noThanksBtn   # later wins: the plain reward after the delay
wait-for MainPanel
expect-currency Coin > 100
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
wait-for NoAdsPurchasedPopup
tap noAdsOkBtn
wait-for MainPanel
wait 1
wait 30                    # 30 s since the last interstitial: the pacing alone would allow one now
tap startBtn
expect-text LEVEL 3
place-bombs
tap boomButton
wait-for WinPanel 30
expect-none EditorInterstitial 3   # no ads bought: none any more
tap-any normalCollectBtn noThanksBtn
wait-for MainPanel
