# The screens in a real window, with a screenshot of each: the daily gift, the menu with its
# upgrade cards, the settings, the HUD with the bombs placed and the gear's column unfolded, the
# end of the level, the win panel and its unlock gauge, the menu again with the reward in the
# currency bar and then an upgrade bought, the lose popup of a level lost on purpose, and the
# shop on two of its tabs, with an item unlocked by videos.
wait-for MainPanel
wait 2
screenshot gift.png
tap claimBtn   # the first day's gift
wait 2
screenshot menu.png
tap settingsBtn
wait-for SettingsPanel
wait 1
screenshot settings.png
tap closeBtn
wait-for MainPanel
wait 1
tap startBtn
wait-for GamePanel
place-bombs
wait 1
screenshot hud.png
tap gearBtn
wait 1
screenshot gear_column.png
tap gearBtn
wait 1
tap boomButton
wait 5
screenshot level_end.png
wait-for WinPanel 30
wait 1
screenshot win_panel.png
wait 1.8
screenshot win_gauge.png   # the unlock gauge filling toward its item
wait 3
screenshot win_offer.png   # the multiplier gauge over the collect
tap FakeRVMultiplyCollectBtn   # waits for the button, however long the window's frames take
wait 1
screenshot win_collect.png
wait-for MainPanel
wait 2
expect-currency Coin > 0
screenshot menu_again.png
# The reward buys the pickup coins card's next level: the card shows its new value and price.
tap Upgrade0/classicBtn
wait 1.5
expect-upgrade Upgrade0 = 1
screenshot menu_upgraded.png
tap startBtn
wait-for GamePanel
place-bombs losing   # the second level, lost on purpose
key space
wait-for LosePopup 20
wait 5               # the no-thanks button shows after its delay
screenshot lose_popup.png
tap retryFakeRVBtn
wait-for MainPanel
# The shop over the menu on two of its tabs, then home.
wait 2
tap shopBtn
wait-for ShopPanel
wait 2
screenshot shop_skins.png
# Two videos for the diver: its button shows the count, then the item unlocked and worn, on the same page.
tap Shop_CHARACTER_SKIN1Btn_RV
ad finish
tap Shop_CHARACTER_SKIN1Btn_RV
ad finish
wait 2
screenshot shop_video_unlock.png
tap Shop_Tab_ACCESSORIES
wait 2
screenshot shop_accessories.png
tap homeBtn
wait-for MainPanel
