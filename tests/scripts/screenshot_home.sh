#!/usr/bin/env bash
# The home screen in every language and both themes, as the screenshot mode
# draws it under a virtual display: the picture's size and a few colours.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keep=${SCREENSHOT_KEEP:-}  # a folder to keep the pictures in, for looking at them

for lang in Pt En Es; do
  for theme in dark light; do
    config="$work/config-$lang-$theme"
    mkdir -p "$config/ulmora-zip/0.2"
    dark=$([ "$theme" = dark ] && echo true || echo false)
    printf '{"dark":%s,"lang":"%s","history":["%s","/no/such/old.7z"]}' \
      "$dark" "$lang" "$work" > "$config/ulmora-zip/0.2/settings.json"
    shot="$work/home-$lang-$theme.png"
    XDG_CONFIG_HOME="$config" timeout 120 xvfb-run -a "$build/ulmora-zip" --screenshot "$shot"
    [ -s "$shot" ] || { echo "no picture for $lang/$theme"; exit 1; }

    if [ "$theme" = dark ]; then
      background=12151b card=1c212a border=2e3644
    else
      background=f3f5f9 card=ffffff border=d5dbe5
    fi
    # Cards start 36 px into the 1072 px wide area (row of 1000 px centred)
    # and 152 px from the top; each is 320 x 200.
    python3 "$here/png_check.py" "$shot" 1120 740 \
      "background:600,600:$background" \
      "compress card:70,330:$card" \
      "extract card:410,330:$card" \
      "open card:1050,330:$card" \
      "card outline:60,200,2,40:$border" \
      "compress accent:200,190,40,40:2f81f7" \
      "extract accent:540,190,40,40:14b8a6" \
      "open accent:880,190,40,40:8b5cf6" \
      "logo:20,15:2f81f7" \
      "logo lower half:20,40:149c8e" \
      "engine dot:12,716,16,16:22c55e"
    [ -n "$keep" ] && cp "$shot" "$keep/"
  done
done

# Each language draws its own texts.
if cmp -s "$work/home-Pt-dark.png" "$work/home-En-dark.png" ||
   cmp -s "$work/home-En-dark.png" "$work/home-Es-dark.png"; then
  echo "the languages give the same picture"
  exit 1
fi
echo "home screen: 6 pictures checked"
