# After shop_unlock.td, in a new start of the game on the same data folder: the skin bought is
# still worn, and the shop still shows it equipped.
wait-for MainPanel
expect-equipped CHARACTER_SKIN not Skin_Classic
tap shopBtn
wait-for ShopPanel
expect-equipped CHARACTER_SKIN not Skin_Classic
tap homeBtn
wait-for MainPanel
