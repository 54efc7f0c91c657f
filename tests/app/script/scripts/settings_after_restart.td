# After settings_changed.td, in a new start of the game on the same data folder: the music is
# still at 30 % and the vibration still off.
wait-for MainPanel
tap settingsBtn
wait-for SettingsPanel
expect-switch vibrationElement off
expect-text 30%
set-slider sfxSlider 0.5   # a second slider, dragged down from the middle of its track
expect-text 50%
tap closeBtn
wait-for MainPanel
