#!/usr/bin/env bash
# The real window driven by the keyboard alone, under Xvfb: a window that
# opens after a job is drawn whole without any input; the password prompt
# takes the typed password and Enter, and has the keyboard again after a
# wrong one; F1, Escape and the Ctrl shortcuts; Tab through the home screen
# and the header, through the compress screen to "Compress now" (Enter
# presses it, in both themes), and past the settings' cores slider. Pictures
# are taken with xwd.
source "$(dirname "$0")/window_session.bash" "$1"
colours() {  # colours NAME checks...: the middle of the window
  python3 "$here/window_colours.py" "$work/$1.png" 250,120,620,500 "${@:2}"
}
type_text() { xdotool type --delay 60 "$1"; }
back_tab() {  # Shift+Tab, Shift let go last (else Tab repeats on its own)
  xdotool keydown shift; sleep 0.2; xdotool keydown Tab; sleep 0.3; xdotool keyup Tab; sleep 0.2; xdotool keyup shift
  sleep 1
}
ring_on() {  # ring_on NAME X,Y,W,H WHAT: the focus ring's blue just outside a control
  python3 "$here/window_colours.py" "$work/$1.png" "$2" has:2f81f7:"focus ring on $3"
}
ring_off() {
  python3 "$here/window_colours.py" "$work/$1.png" "$2" lacks:2f81f7:"no focus ring on $3"
}
no_card_ring() {  # the strips just left of the three cards hold no ring
  for x in 50 390 730; do ring_off "$1" $x,150,8,210 "the card at $x"; done
}
settings_file="$work/config/ulmora-zip/0.2/settings.json"
# Tab until the focus ring is around the primary button (at most 40 steps).
tab_to_primary() {
  for step in $(seq 40); do
    xdotool key Tab
    sleep 0.4
    shot "$1"
    python3 "$here/focus_ring.py" "$work/$1.png" 0,60,1120,640 > /dev/null && return 0
  done
  echo "$1: Tab never reached the primary button"
  exit 1
}

cd "$work"
mkdir in && echo "secret" > in/secret.txt && echo "plain" > in/plain.txt
(cd in && 7z a -bd -y -pright -mhe=on "$work/locked.7z" secret.txt > /dev/null)
(cd in && 7z a -bd -y "$work/small.7z" plain.txt > /dev/null)

# A job that ends on its own: the result window is complete without input.
start --extract-here "$work/small.7z"
sleep 4
shot result
colours result has:22c55e:"done badge" has:2f81f7:"OK button"
keys Return
[ -f "$work/small/plain.txt" ] || { echo "extract here wrote nothing"; exit 1; }
keys ctrl+q
ended

# The password prompt by keyboard only, a wrong try first.
start --open "$work/locked.7z"
sleep 3
shot prompt
colours prompt has:2f81f7:"OK button"
type_text wrong
keys Return
# The open job answers "wrong" and the prompt comes back; on a loaded
# machine that takes more than a second.
sleep 3
shot wrong
colours wrong near:ef4444:"wrong password text" has:2f81f7:"OK button"
type_text right
keys Return
# The open job takes its time on a loaded machine; the history entry shows
# it worked.
for _ in $(seq 60); do grep -q 'locked.7z' "$work/config/ulmora-zip/0.2/settings.json" && break; sleep 0.5; done
shot browser
grep -q 'locked.7z' "$work/config/ulmora-zip/0.2/settings.json" || { echo "the right password did not open it"; exit 1; }

# F1 opens About, Escape closes it; Tab moves a visible focus ring (from
# OK, where the keyboard starts, to Copy; Shift+Tab brings it back to OK).
keys F1
keys Tab
back_tab
shot about
colours about has:2f81f7:"OK button"
python3 "$here/focus_ring.py" "$work/about.png" 250,380,620,240  # below the logo
keys Escape
shot closed
# The shortcuts act only without a window: quitting proves About closed.
keys ctrl+w
shot home
keys ctrl+q
ended

# The home screen starts with the keyboard on its first card; Tab goes on to
# the next cards, then round to the header; Shift+Tab comes back. The cards
# are 60..380, 400..720 and 740..1060 px across, 152..352 down.
start
sleep 2
shot home_start
ring_on home_start 50,200,8,100 "the first card"
ring_off home_start 390,200,8,100 "the second card"
keys Tab
shot home_tab
ring_on home_tab 390,200,8,100 "the second card"
ring_off home_tab 50,200,8,100 "the first card"
keys Tab Tab
shot home_header
no_card_ring home_header
back_tab
shot home_back
ring_on home_back 730,200,8,100 "the third card"
# Shift+Tab from the first card goes to the header's last button (About),
# and once more to Settings; Enter presses it.
back_tab
back_tab
shot home_first_again
ring_on home_first_again 50,200,8,100 "the first card"
back_tab
shot home_about_button
no_card_ring home_about_button
back_tab
shot home_settings_button
no_card_ring home_settings_button
keys Return
sleep 1
shot settings
# From the default button (OK) back to the cores slider, then Tab: the
# slider lets go (no empty text box) and the next control, "Verify", takes
# Space.
grep -Eq '"verify": ?false' "$settings_file" && { echo "verify is off already"; exit 1; }
back_tab
back_tab
back_tab
back_tab
shot on_slider
keys Tab
keys space
shot past_slider
grep -Eq '"verify": ?false' "$settings_file" || { echo "Tab did not go on past the cores slider to Verify"; exit 1; }
keys Escape
keys ctrl+q
ended

# The compress screen by keyboard alone, in both themes: Tab to "Compress
# now", Enter presses it.
for theme in dark light; do
  dark=$([ "$theme" = dark ] && echo true || echo false)
  printf '{"lang":"En","dark":%s,"verify":false}' "$dark" > "$settings_file"
  rm -f "$work/in/plain.7z"
  start --compress "$work/in/plain.txt"
  sleep 2
  tab_to_primary "compress_$theme"
  keys Return
  for _ in $(seq 30); do [ -s "$work/in/plain.7z" ] && break; sleep 0.5; done
  [ -s "$work/in/plain.7z" ] || { echo "Enter on Compress now ($theme) made no archive"; exit 1; }
  shot "compressed_$theme"
  keys Return
  keys ctrl+q
  ended
done
echo "keyboard gui: ok"
