# Timing helpers shared by the benchmark scripts (sourced, not run). The
# caller sets `runs` (timed runs after one warm-up) and `scratch` (a path
# prefix for the helpers' own files).

# Runs a command once; prints "wall_seconds peak_rss_kb cpu_seconds".
measure() {
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f '%M %U %S' -o "$scratch.rss" "$@" >/dev/null 2>"$scratch.err" || { cat "$scratch.err" >&2; return 1; }
  end=$(date +%s.%N)
  read -r rss user sys < <(tail -n1 "$scratch.rss")
  echo "$(calc "$end - $start") $rss $(calc "$user + $sys")"
}

calc() { awk "BEGIN { print $* }"; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# compare NAME SETUP -- 7Z-COMMAND... -- UZ-COMMAND...
compare() {
  local name=$1 setup=$2; shift 2
  local seven=() uz=()
  shift  # --
  while [ "$1" != "--" ]; do seven+=("$1"); shift; done
  shift
  uz=("$@")
  local seven_times=() uz_times=() seven_cpu=() uz_cpu=() seven_rss=0 uz_rss=0 t m c
  for i in $(seq 0 "$runs"); do
    eval "$setup"; read -r t m c < <(measure "${seven[@]}")
    if [ "$i" -gt 0 ]; then seven_times+=("$t"); seven_cpu+=("$c"); fi
    [ "$m" -gt "$seven_rss" ] && seven_rss=$m
    eval "$setup"; read -r t m c < <(measure "${uz[@]}")
    if [ "$i" -gt 0 ]; then uz_times+=("$t"); uz_cpu+=("$c"); fi
    [ "$m" -gt "$uz_rss" ] && uz_rss=$m
  done
  local s u sc uc
  s=$(printf '%s\n' "${seven_times[@]}" | median)
  u=$(printf '%s\n' "${uz_times[@]}" | median)
  sc=$(printf '%s\n' "${seven_cpu[@]}" | median)
  uc=$(printf '%s\n' "${uz_cpu[@]}" | median)
  printf '%-22s wall 7z %7.3fs uz %7.3fs ratio %5.3f | cpu 7z %6.2fs uz %6.2fs ratio %5.3f | peak RSS 7z %5.1f MB uz %5.1f MB (%+5.1f MB)\n' \
    "$name" "$s" "$u" "$(calc "$u / $s")" "$sc" "$uc" "$(calc "$uc / $sc")" "$(calc "$seven_rss / 1024")" \
    "$(calc "$uz_rss / 1024")" "$(calc "($uz_rss - $seven_rss) / 1024")"
}
