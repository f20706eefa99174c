#!/usr/bin/env bash
# End to end: the short soak. The built chat program on a virtual X screen against the hostile
# server: 5 seconds of the survivable mix at 10,000 packets a second, then a kick-out. Passes when
# the program handled the whole mix without crashing or hanging (soak_once.sh checks that), its
# own resident memory stayed below RSS_BOUND_MIB, and the kick-out ended it through the fatal path:
# its two messages, then exit code 0.
#
# The bound is far above what the run needs (about 300 MiB at its peak, of which some 180 MiB is
# the program with its libraries before any packet): it is there to catch memory that grows with
# the packets. No stall figure is checked here; the soak script records them (docs/reliability.md),
# since a loaded machine stretches any time.
#   e2e_hostile_soak.sh <chat> <chat-server> <make-platform-files> <demo.json> <hostile-server>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
chat=$1 platform_files=$3 hostile=$5
RSS_BOUND_MIB=600

results=$(mktemp)
trap 'rm -f "$results"' EXIT
status=0
bash "$here/soak_once.sh" "$chat" "$platform_files" "$hostile" survive 5 10000 kick "$results" \
  127.0.0.42 || status=$?
[ "$status" -eq 77 ] && exit 77
[ "$status" -eq 0 ] || exit 1

peak=$(sed -n 's/^rss_peak_mib=//p' "$results")
if [ "$peak" -ge "$RSS_BOUND_MIB" ]; then
  echo "the program's resident memory reached $peak MiB (bound $RSS_BOUND_MIB MiB)" >&2
  exit 1
fi
echo "the program took the mix and ended through the kick-out; peak RSS $peak MiB"
