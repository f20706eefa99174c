#!/usr/bin/env bash
# End to end: the development server with the demo data on its own loopback address, and the built
# chat program on a virtual X screen, whose room selection page follows a "?room=2" link as soon as
# it loads. Passes when the server's log shows, for the demo account: the login, the entry into
# room 2 and the program asking for its chatters (so the room's tab is open); then, after the
# window has been closed the way a window manager closes it when the user clicks the close button
# (the WM_DELETE_WINDOW message), the leave command for room 2 and the disconnect; and the program
# has ended with exit code 0.
#   e2e_room_visit.sh <chat> <chat-server> <make-platform-files> <demo.json>
# Exits 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -euo pipefail
source "$(dirname "$0")/e2e_program_env.sh"
chat=$1 server=$2 platform_files=$3 config=$4
address=127.0.0.23
room=2

require_tools Xvfb xdotool python3
begin_run

start_virtual_screen "$work" || fail "Xvfb did not start"
prepare_program "$work" "$chat" "$platform_files" \
  "<html><body><script>location.href = \"?room=$room\";</script></body></html>"

start_server "$server" "$config" "$address"
start_chat "$address"

visit_room_and_close "$room"
