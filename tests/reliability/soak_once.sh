#!/usr/bin/env bash
# One soak run: the real chat program on a virtual X screen against the hostile server. The
# program's room selection page enters room 2 as soon as it loads; the server plays the login and
# the entry, then sends its mix for the given time at the given rate, waits until the program has
# handled everything, and sends the ending. Meanwhile the resident memory of the program's own
# process (without the web engine's processes, its children) is sampled every half second, and
# the program's window-thread probe (CHAT_PROBE_LOG) writes the largest lateness of a 50 ms timer
# each second and the text of every message box. Message boxes are closed as a user would close
# them (the window manager's close message), at once.
#
#   soak_once.sh <chat> <make-platform-files> <hostile-server> <mix> <seconds> <rate> <ending> \
#                <results file> [address]
#
# Prints the run's figures and writes them as KEY=VALUE lines to the results file:
#   sent, rate, slowest_second, caught_up_ms, rss_start_mib, rss_peak_mib, rss_final_mib,
#   rss_quarters_mib (RSS at a quarter, half, three quarters and the end of the mix),
#   heap_quarters_mib (the heap in use at the same points, where the probe can tell), stall_ms (the
#   largest lateness during the mix), boxes (message boxes during the mix), ending_boxes_ok,
#   exit (the program's exit code, or "signal N"), verdict.
# The samples are kept beside the results file: <results>.rss ("<ms since the mix began> <RSS>
# <anonymous> <from files>", KiB, every half second) and <results>.probe (the probe's lines during
# the mix).
# Exits 1 when the program crashed, hung (did not handle the mix within the server's linger time,
# or did not end after its ending), showed other messages than the ending's, or ended otherwise
# than with exit code 0; 77 when Xvfb, xdotool or python3 is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../program/e2e_program_env.sh"
chat=$1 platform_files=$2 hostile=$3 mix=$4 seconds=$5 rate=$6 ending=$7 results=$8
address=${9:-127.0.0.41}
room=2

require_tools Xvfb xdotool python3
begin_run
hostile_pid= sampler_pid= closer_pid=
trap 'kill $hostile_pid $sampler_pid $closer_pid 2>/dev/null || true; end_run' EXIT

start_virtual_screen "$work" || fail "Xvfb did not start"
prepare_program "$work" "$chat" "$platform_files" \
  "<html><body><script>location.href = \"?room=$room\";</script></body></html>"

"$hostile" --address "$address" --mix "$mix" --seconds "$seconds" --rate "$rate" --end "$ending" \
  --room "$room" --linger 60 >"$work/hostile.log" 2>&1 &
hostile_pid=$!
# The server makes its packets before it listens, which takes seconds on a loaded machine.
for _ in $(seq 1200); do
  grep -q '^listening' "$work/hostile.log" && break
  sleep 0.05
done
grep -q '^listening' "$work/hostile.log" || { cat "$work/hostile.log"; fail "the hostile server did not start"; }

CHAT_PROBE_LOG=$work/probe.log start_chat "$address"
cp /dev/null "$work/server.log"  # fail() shows it; the hostile server's log is shown instead
hostile_fail() {
  cp "$work/hostile.log" "$work/server.log"
  fail "$1"
}

wait_for_hostile() {
  local wait=$2
  for _ in $(seq $((wait * 10))); do
    grep -q -- "$1" "$work/hostile.log" && return 0
    kill -0 "$chat_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
wait_for_hostile '^entered room' 60 || hostile_fail "the program did not enter room $room"
window=$(find_main_window) || hostile_fail "no main window of the program on the screen"

# The samples: milliseconds since the mix began, then RSS, its anonymous part and its part mapped
# from files, in KiB.
(
  start=$(date +%s%N)
  while kill -0 "$chat_pid" 2>/dev/null; do
    rss=$(awk '$1 ~ /^(VmRSS|RssAnon|RssFile):$/ { printf "%s ", $2 }' \
      "/proc/$chat_pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$((($(date +%s%N) - start) / 1000000)) $rss"
    sleep 0.5
  done
) >"$work/rss.samples" &
sampler_pid=$!

# Closes each message box the probe reports: every window of the program but the main window, once
# a box has been shown and not yet closed. (Only then: the wait prompts are windows too, and
# closing the connecting prompt would end the program.)
(
  closed=0
  while kill -0 "$chat_pid" 2>/dev/null; do
    shown=$(grep -c '^box ' "$work/probe.log" 2>/dev/null || true)
    if [ "${shown:-0}" -gt "$closed" ]; then
      for box in $(xdotool search --onlyvisible --pid "$chat_pid" --name '' 2>/dev/null || true); do
        if [ "$box" != "$window" ]; then
          close_window "$box" 2>/dev/null || true
          closed=$shown
        fi
      done
    fi
    sleep 0.2
  done
) &
closer_pid=$!

probe_lines_before_mix=$(wc -l <"$work/probe.log")
wait_for_hostile '^sent ' $((seconds + 120)) || hostile_fail "the mix did not end"
wait_for_hostile 'caught up' 90 || hostile_fail "the hostile server did not see the program catch up"
grep -q '^caught up after' "$work/hostile.log" || hostile_fail "the program did not handle the mix within a minute"
kill -0 "$chat_pid" 2>/dev/null || hostile_fail "the program ended during the mix"
# Everything of the mix has been handled; its lateness figures end here. (The server sends the
# ending as soon as it sees that, so the ending's boxes may already be in the log: they are told
# apart below by their place, last.)
ending_from=$(wc -l <"$work/probe.log")
rss_final=$(awk '$1 == "VmRSS:" { print $2 }' "/proc/$chat_pid/status")
rss_peak=$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$chat_pid/status")
mix_probe=$(sed -n "$((probe_lines_before_mix + 1)),${ending_from}p" "$work/probe.log")

if [ "$ending" = none ]; then
  close_window "$window"
else
  wait_for_hostile '^ending ' 10 || hostile_fail "no ending was sent"
fi
for _ in $(seq 300); do
  kill -0 "$chat_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$chat_pid" 2>/dev/null && hostile_fail "the program still runs 30 s after its ending"
status=0
wait "$chat_pid" || status=$?
chat_pid=
exit_text=$status
[ "$status" -gt 128 ] && exit_text="signal $((status - 128))"

# The boxes since the mix began: the last ones against those the ending should show, the others
# belong to the mix.
expected=$(sed -n 's/^expect box: //p' "$work/hostile.log")
expected_count=$(grep -c . <<<"$expected" || true)
all_boxes=$(tail -n +"$((probe_lines_before_mix + 1))" "$work/probe.log" |
  sed -n 's/^box [^\t]*\t//p')
all_count=$(grep -c . <<<"$all_boxes" || true)
mix_boxes=$((all_count > expected_count ? all_count - expected_count : 0))
shown=
[ "$expected_count" -gt 0 ] && shown=$(tail -n "$expected_count" <<<"$all_boxes")
ending_boxes_ok=yes
[ "$shown" = "$expected" ] || ending_boxes_ok=no

summary=$(grep '^sent ' "$work/hostile.log")
sent=$(sed -E 's/^sent ([0-9]+) packets.*/\1/' <<<"$summary")
rate_held=$(sed -E 's/.*: ([0-9]+) per second.*/\1/' <<<"$summary")
slowest=$(sed -E 's/.*slowest second ([0-9]+).*/\1/' <<<"$summary")
caught_up=$(sed -n 's/^caught up after \([0-9]*\) ms/\1/p' "$work/hostile.log")
stall=$(awk '$1 == "lateness" && $2 > max { max = $2 } END { print max + 0 }' <<<"$mix_probe")
mix_ms=$((seconds * 1000))
quarters=$(awk -v total="$mix_ms" '
  { t[NR] = $1; r[NR] = $2 }
  END {
    for (q = 1; q <= 4; q++) {
      best = 0
      for (i = 1; i <= NR; i++) if (t[i] <= total * q / 4) best = r[i]
      printf "%s%d", (q > 1 ? "/" : ""), best / 1024
    }
  }' "$work/rss.samples")
rss_start=$(awk 'NR == 1 { print int($2 / 1024) }' "$work/rss.samples")
cp "$work/rss.samples" "$results.rss"
printf '%s\n' "$mix_probe" >"$results.probe"
heap_quarters=$(awk '
  $1 != "heap" { next }
  { used[++n] = $2 }
  END {
    if (n == 0) exit
    for (q = 1; q <= 4; q++) {
      i = int(n * q / 4)
      printf "%s%d", (q > 1 ? "/" : ""), used[i < 1 ? 1 : i] / 1024
    }
  }' "$results.probe")

verdict=pass
[ "$status" -eq 0 ] || verdict="fail: the program ended with $exit_text"
[ "$ending_boxes_ok" = yes ] || verdict="fail: the ending showed other messages"
[ "$mix" = survive ] && [ "$mix_boxes" -gt 0 ] &&
  verdict="fail: the survivable mix showed $mix_boxes message boxes"
cat >"$results" <<EOF
mix=$mix
ending=$ending
seconds=$seconds
sent=$sent
rate=$rate_held
slowest_second=$slowest
caught_up_ms=$caught_up
rss_start_mib=$rss_start
rss_peak_mib=$((rss_peak / 1024))
rss_final_mib=$((rss_final / 1024))
rss_quarters_mib=$quarters
heap_quarters_mib=$heap_quarters
stall_ms=$stall
boxes=$mix_boxes
ending_boxes_ok=$ending_boxes_ok
exit=$exit_text
verdict=$verdict
EOF
cat "$results"
if [ "$verdict" != pass ]; then
  echo "expected boxes:"; echo "$expected"; echo "shown:"; echo "$shown"
  hostile_fail "$verdict"
fi
