#!/usr/bin/env bash
# The windows that stop an extraction, in the real window with the real
# engine: the warning for programs and climbing paths, and the password prompt
# of an archive with encrypted names; neither lets anything be written before
# an answer. Then the browser with its marks.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keep=${SCREENSHOT_KEEP:-}

mkdir -p "$work/config/ulmora-zip/0.2" "$work/bin"
printf '{"lang":"En"}' > "$work/config/ulmora-zip/0.2/settings.json"
printf '#!/bin/sh\necho "$1" >> "%s/opened"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

run() {  # run NAME ARGS...: start the program, keep the picture as NAME.png
  local name=$1
  shift
  XDG_CONFIG_HOME="$work/config" PATH="$work/bin:$PATH" timeout 120 \
    xvfb-run -a "$build/ulmora-zip" "$@" --screenshot "$work/$name.png"
  [ -s "$work/$name.png" ] || { echo "no picture for $name"; exit 1; }
  [ -n "$keep" ] && cp "$work/$name.png" "$keep/" || true
}
# The windows sit in the middle, away from the bars: the colours there.
colours() {  # colours NAME has:RRGGBB:what lacks:RRGGBB:what ...
  local name=$1
  shift
  python3 "$here/window_colours.py" "$work/$name.png" 200,100,720,520 "$@"
}

# Programs and a path that climbs out.
cd "$work"
python3 - <<'PY'
import zipfile
with zipfile.ZipFile("risky.zip", "w") as z:
    z.writestr(zipfile.ZipInfo("bin/"), "")
    for i in range(15):
        z.writestr("bin/tool%02d.exe" % i, "MZ")
    z.writestr("../../escape.txt", "out")
    z.writestr("notes.txt", "fine")
    z.writestr("setup.exe", "MZ")  # a program at the top, where the browser opens
PY
run warning --extract-here "$work/risky.zip"
colours warning has:f59e0b:"programs badge" has:ef4444:"climbing paths badge"
[ ! -e "$work/risky" ] && [ ! -e "$work/escape.txt" ] && [ ! -e "$(dirname "$work")/escape.txt" ] ||
  { echo "files were written before the warning was answered"; exit 1; }

# Encrypted names: the password prompt, before any listing.
mkdir -p "$work/in" && echo "secret" > "$work/in/secret.txt"
(cd "$work/in" && 7z a -bd -y -pright -mhe=on "$work/locked.7z" secret.txt > /dev/null)
run password --extract-here "$work/locked.7z"
colours password has:2f81f7:"OK button" lacks:f59e0b:"warning badge" lacks:22c55e:"done badge"
[ ! -e "$work/locked" ] || { echo "extracted without a password"; exit 1; }

# The browser: programs in amber, climbing paths in red, folders in yellow.
run browser --open "$work/risky.zip"
python3 "$here/window_colours.py" "$work/browser.png" 40,170,400,500 \
  has:f59e0b:"program icon" near:ef4444:"climbing path" has:f2b83b:"folder icon"
[ ! -e "$work/opened" ] || { echo "a folder was opened: $(cat "$work/opened")"; exit 1; }
echo "extract questions: warning, password prompt and browser checked"
