# After meta_progress.td, in a new start of the game on the same data folder: the upgrade keeps
# its level (its card shows the value bought), and the skin bought and the haircut put on are
# still worn, on the menu and in the shop.
wait-for MainPanel
expect-upgrade Upgrade0 = 1
wait 1         # the menu's cards slide in
expect-text x2
expect-equipped CHARACTER_SKIN not Skin_Classic
expect-equipped HAIRCUT Hair_Pigtails
tap shopBtn
wait-for ShopPanel
expect-equipped CHARACTER_SKIN not Skin_Classic
tap Shop_Tab_HAIRCUT
expect-equipped HAIRCUT Hair_Pigtails
tap homeBtn
wait-for MainPanel
