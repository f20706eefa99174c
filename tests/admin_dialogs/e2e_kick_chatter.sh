#!/usr/bin/env bash
# End to end: the owner of room 2 ("demo2") kicks a bot out from the chatter list's menu. The
# development server with the demo data and the program on a virtual X screen. The list reads
# demo2, 老王 (owner), 小墨 (customer service), 攻略君 (instructor), 星辰 (VIP): the owner
# right-clicks the fourth row, chooses "踢出此人(&K)..." and confirms in the "警告" box; the server
# puts 攻略君 out of the room. Doing the same again reaches 星辰, who now fills the fourth row:
# the kicked bot has left the list.
#   e2e_kick_chatter.sh <chat> <chat-server> <make-platform-files> <demo.json>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
here=$(dirname "$0")
source "$here/../program/e2e_program_env.sh"
source "$here/e2e_admin_env.sh"
chat=$1 server=$2 platform_files=$3 config=$4
address=127.0.0.28
room=2

# The chatter list fills the right panel under the announcement, 135 pixels down, inside a
# 1-pixel frame; its rows are 18 pixels high and their texts start 20 pixels in.
readonly list_x=$((6 + 1028 - 200 + 1 + 20 + 40))
list_row_y() { echo $((25 + 32 + 135 + 1 + 18 * $1 + 9)); }

# kick_row <row>: the chatter menu on the row, its kick entry, and OK in the question.
kick_row() {
  local question
  xdotool mousemove --sync "$list_x" "$(list_row_y "$1")" click 3
  sleep 0.5
  xdotool key k
  window_named "$owner_pid" '^警告$' >/dev/null || fail "no question before the kick"
  sleep 0.5  # the box shows with the keyboard on Cancel, its default button
  xdotool key Tab
  xdotool key space
}

require_tools Xvfb xdotool
begin_run
start_virtual_screen "$work" || fail "Xvfb did not start"
start_server "$server" "$config" "$address"
start_account owner demo2 "$room" "$address"
wait_for_log "\"demo2\" asked for the chatters of room $room"
place_main_window "$owner_pid" >/dev/null
sleep 1  # the list is filled

kick_row 3
wait_for_log "\"demo2\" kicked chatter"
first=$(grep -oE 'kicked chatter [0-9]+' "$work/server.log" | head -1)
echo "the owner kicked a bot out: $first"

kick_row 3
for _ in $(seq 100); do
  [ "$(grep -cE 'kicked chatter [0-9]+' "$work/server.log")" -ge 2 ] && break
  sleep 0.1
done
second=$(grep -oE 'kicked chatter [0-9]+' "$work/server.log" | sed -n 2p)
[ -n "$second" ] || fail "the second kick did not reach the server"
[ "$second" != "$first" ] || fail "the kicked bot was still in the list: $second"
echo "the kicked bot left the list; the next kick reached the next bot: $second"

kill -TERM "$owner_pid"
wait_for_log "\"demo2\" left room $room"
