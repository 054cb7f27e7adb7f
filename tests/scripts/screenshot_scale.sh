#!/usr/bin/env bash
# The window at scale 2: pictures of the home screen and a window over the
# browser at scale 1 and 2 in both themes (twice the pixels, the same
# layout, text rasterised at the larger size, not stretched), and the real
# window on a desktop scaled by Xft.dpi or GDK_SCALE (twice the size and
# minimum size, never four times).
# -noreset: the server keeps the Xft.dpi set with xrdb after xrdb ends.
SESSION_SERVER="-noreset -screen 0 2600x1700x24" SESSION_TIMEOUT=500 \
  source "$(dirname "$0")/window_session.bash" "$1"
unset GDK_SCALE ULMORA_SCALE

settings() {  # settings DARK
  mkdir -p "$work/config/ulmora-zip/0.2"
  printf '{"dark":%s,"lang":"En","history":["%s/Документы/日本語.7z"]}' "$1" "$work" \
    > "$work/config/ulmora-zip/0.2/settings.json"
}

for theme in dark light; do
  settings "$([ "$theme" = dark ] && echo true || echo false)"
  if [ "$theme" = dark ]; then background=12151b card=1c212a; else background=f3f5f9 card=ffffff; fi
  for scale in 1 2; do
    XDG_CONFIG_HOME="$work/config" ULMORA_SCALE=$scale timeout 120 "$build/ulmora-zip" --screenshot "$work/home-$theme-$scale.png"
    XDG_CONFIG_HOME="$work/config" timeout 120 "$build/ulmora-shot" --scale $scale --window overwrite \
      --screenshot "$work/overwrite-$theme-$scale.png"
    [ -n "$keep" ] && cp "$work/home-$theme-$scale.png" "$work/overwrite-$theme-$scale.png" "$keep/"
  done
  # The places of the home screen's own check, at twice the coordinates.
  python3 "$here/png_check.py" "$work/home-$theme-2.png" 2240 1480 \
    "background:1200,1200:$background" \
    "compress card:140,660:$card" \
    "compress accent:400,380,80,80:2f81f7" \
    "logo:40,30:2f81f7" \
    "engine dot:24,1432,32,32:22c55e"
  # The title "What do you want to do?" and the line under it.
  python3 "$here/png_scale_check.py" "$work/home-$theme-1.png" "$work/home-$theme-2.png" 20,85,400,60
  # The question over the browser: its text and its path.
  python3 "$here/png_scale_check.py" "$work/overwrite-$theme-1.png" "$work/overwrite-$theme-2.png" 352,340,380,50
done
echo "scale 2 pictures: 4 pairs checked"

# The real window on a scaled desktop: the size of its inside and the
# minimum size it asks the window manager for.
window_sizes() {  # window_sizes: "WIDTHxHEIGHT MIN_WIDTHxMIN_HEIGHT" of a fresh window
  XDG_CONFIG_HOME="$work/config" "$build/ulmora-zip" &
  pid=$!
  local window
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Ulmora Zip')
  sleep 1
  local size least
  size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
  least=$(xprop -id "$window" WM_NORMAL_HINTS | awk '/minimum size/ {print $5 "x" $7}')
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  echo "$size $least"
}
expect_sizes() {  # expect_sizes WHAT EXPECTED
  local found
  found=$(window_sizes)
  [ "$found" = "$2" ] || { echo "$1: the window is $found, not $2"; exit 1; }
}

settings true
expect_sizes "a plain desktop" "1120x740 880x600"
GDK_SCALE=2 expect_sizes "GDK_SCALE=2" "2240x1480 1760x1200"
GDK_SCALE=2x expect_sizes "an unreadable GDK_SCALE" "1120x740 880x600"
ULMORA_SCALE=1.5 expect_sizes "ULMORA_SCALE=1.5" "1680x1110 1320x900"
xrdb -merge <<< 'Xft.dpi: 192'
expect_sizes "Xft.dpi 192" "2240x1480 1760x1200"
GDK_SCALE=2 expect_sizes "Xft.dpi 192 and GDK_SCALE=2" "2240x1480 1760x1200"
echo "scaled desktops: 6 windows checked"
