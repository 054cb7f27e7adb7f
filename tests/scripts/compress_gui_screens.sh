#!/usr/bin/env bash
# The compress screen, the settings and the About window as the program draws
# them under a virtual display: the real program started with --compress (7z
# and tar chosen in the settings), and ulmora-shot for the states only typing
# reaches (a password, ZipCrypto, a window open). Checks a few colours that
# show each state; SCREENSHOT_KEEP=folder keeps the pictures for looking at.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keep=${SCREENSHOT_KEEP:-}

mkdir -p "$work/data/photos"
head -c 200000 /dev/urandom > "$work/data/photos/a.jpg"
yes "a line of the report" | head -c 1000000 > "$work/data/report.docx" || true
inputs=("$work/data/report.docx" "$work/data/photos")

config() {  # config NAME FORMAT: a settings folder in English with that format
  mkdir -p "$work/$1/ulmora-zip/0.2"
  printf '{"dark":true,"lang":"En","format":"%s"}' "$2" > "$work/$1/ulmora-zip/0.2/settings.json"
  echo "$work/$1"
}

shoot() {  # shoot NAME PROGRAM ARGS...: one picture, which must be written
  local name=$1 program=$2
  shift 2
  XDG_CONFIG_HOME=${CONFIG:-$(config "config-$name" 7z)} \
    timeout 120 xvfb-run -a "$build/$program" --screenshot "$work/$name.png" "$@"
  [ -s "$work/$name.png" ] || { echo "no picture for $name"; exit 1; }
  [ -n "$keep" ] && cp "$work/$name.png" "$keep/compress-$name.png"
  return 0
}

check() {  # check NAME CHECKS...
  local name=$1
  shift
  python3 "$here/png_check.py" "$work/$name.png" 1120 740 "$@"
}

# The real program: the list, the proposed destination's card and the
# estimate in blue (two empty password fields show no badge).
CONFIG=$(config config-7z 7z) shoot 7z ulmora-zip --compress "${inputs[@]}"
check 7z "folder icon:38,200,24,26:f2b83b" \
  "estimate:660,568,260,30:2f81f7" "selected preset:675,219,186,4:2f81f7"

# tar: no password block, the estimate still comes.
CONFIG=$(config config-tar tar) shoot tar ulmora-zip --compress "${inputs[@]}"
check tar "estimate:660,455,260,30:2f81f7"

# 7z with a strong password whose repetition differs: red cross, green
# strength bar and lock, the start button greyed out (the amber message above
# it is thin text, without a pixel of the exact colour).
shoot 7z-mismatch ulmora-shot --format 7z --password 'Tr0ub4dor&3x!' --repeat 'Tr0ub4dor&3x' "${inputs[@]}"
check 7z-mismatch "different passwords:826,338,22,22:ef4444" "strength bar:590,370,200,10:22c55e" \
  "lock:474,393,16,16:22c55e" "disabled start:480,630,200,30:275aa5"

# 7z with the password repeated: the start button is there and enabled.
shoot 7z-password ulmora-shot --format 7z --password 'Tr0ub4dor&3x!' --encrypt-names "${inputs[@]}"
check 7z-password "equal passwords:826,338,22,22:22c55e" "strength bar:590,370,200,10:22c55e"

# zip with ZipCrypto and tiny volumes: the amber lock (and, as thin text to
# look at, the amber note and the small-volume warning).
shoot zip-crypto ulmora-shot --format zip --password 'hunter2' --zip-crypto --split 6 --custom 0,05 \
  "$work/data/report.docx"
check zip-crypto "lock:474,393,16,16:f59e0b"

# The two windows over the home screen.
shoot settings ulmora-shot --settings
check settings "OK button:282,500,40,40:2f81f7"
shoot about ulmora-shot --about
check about "logo top:290,190,20,10:2f81f7" "logo bottom:290,240,20,10:149c8e"

echo "compress screen and windows: 7 pictures checked"
