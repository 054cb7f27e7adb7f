#!/usr/bin/env bash
# A window over the screens: an archive with encrypted names asks for its
# password on start. The screens behind darken, the window stays bright.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keep=${SCREENSHOT_KEEP:-}

mkdir -p "$work/in"
echo secret data > "$work/in/a.txt"
(cd "$work/in" && 7z a -bd -y -pletmein -mhe=on "$work/locked.7z" a.txt > /dev/null)

for theme in dark light; do
  config="$work/config-$theme"
  mkdir -p "$config/ulmora-zip/0.2"
  dark=$([ "$theme" = dark ] && echo true || echo false)
  printf '{"dark":%s,"lang":"En"}' "$dark" > "$config/ulmora-zip/0.2/settings.json"
  shot="$work/password-$theme.png"
  XDG_CONFIG_HOME="$config" timeout 120 xvfb-run -a "$build/ulmora-zip" --screenshot "$shot" "$work/locked.7z"
  if [ "$theme" = dark ]; then
    veiled=0a0c0f window=1c212a
  else
    veiled=8a8b8e window=ffffff
  fi
  # The background at (600, 600) under black at alpha 110; the prompt is
  # centred, so its body covers the middle of the window.
  python3 "$here/png_check.py" "$shot" 1120 740 \
    "veiled background:600,600:$veiled~2" \
    "password window:700,345:$window" \
    "primary button:330,390,60,40:2f81f7"
  [ -n "$keep" ] && cp "$shot" "$keep/"
done
echo "windows over the screens: 2 pictures checked"
