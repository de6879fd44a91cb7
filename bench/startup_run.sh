#!/usr/bin/env bash
# Start time and idle memory of the program beside a bare Qt window, on a private X server.
#   bench/startup_run.sh [build folder] [rounds]
# Each round starts quorvane11 and bench/bare_window once each, with a fresh private home, and
# takes the time from the start until the window is mapped (xdotool polls the window list).
# Ten seconds after the window shows, the resident memory of the program and every process it
# started (Chromium's included) is summed. Prints each figure's median.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
display=:${QV_STARTUP_DISPLAY:-77}

Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# Resident kilobytes of a process and all its descendants.
tree_rss() {
  local pids=$1 all=$1 next
  while [ -n "$pids" ]; do
    next=$(for p in $pids; do pgrep -P "$p" || true; done | tr '\n' ' ')
    all="$all $next"
    pids=${next// /}
    [ -n "$pids" ] && pids=$next
  done
  ps -o rss= -p "$(echo $all | tr ' ' ',')" | awk '{s += $1} END {print s}'
}

# Milliseconds from the start of the program until its window (title matching $2) is mapped;
# with $3 = rss, also the resident kilobytes ten seconds later.
start_once() {
  local program=$1 title=$2 home="$work/home$RANDOM"
  mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/.run"
  chmod 700 "$home/.run"
  local t0 t1 pid
  t0=$(date +%s%N)
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home/.run "$program" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do :; done
  t1=$(date +%s%N)
  local rss=""
  if [ "${3:-}" = rss ]; then
    sleep 10
    rss=$(tree_rss "$pid")
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$(((t1 - t0) / 1000000)) $rss"
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

: >"$work/program" >"$work/bare" >"$work/rss"
for round in $(seq "$rounds"); do
  read -r ms rss < <(start_once "$build/quorvane11" '^Quorvane 11' rss)
  echo "$ms" >>"$work/program"
  echo "$rss" >>"$work/rss"
  read -r ms _ < <(start_once "$build/bench/bare_window" '^Bare window')
  echo "$ms" >>"$work/bare"
  echo "round $round: program $(tail -1 "$work/program") ms, bare window $ms ms, program's processes $rss KiB"
done
program=$(median <"$work/program")
bare=$(median <"$work/bare")
echo "median start: program $program ms, bare window $bare ms ($(awk -v a="$program" -v b="$bare" 'BEGIN {printf "%.2f", a / b}') x)"
echo "median resident memory 10 s after the window shows (all processes): $(($(median <"$work/rss") / 1024)) MiB"
