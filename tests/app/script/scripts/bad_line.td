# A typing mistake is found before anything runs.
tap PLAY
tapp BOOM
