# The settings from the menu: the music turned down with its slider and the vibration switched
# off (settings_after_restart.td finds both kept after a new start of the game).
wait-for MainPanel
tap claimBtn   # the first day's gift
wait-for MainPanel
tap settingsBtn
wait-for SettingsPanel
expect-switch vibrationElement on
set-slider musicSlider 0.3
expect-text 30%
tap vibrationElement
expect-switch vibrationElement off
tap closeBtn
wait-for MainPanel
