#!/usr/bin/env bash
# End to end: the room's owner changes its speaking interval, and an ordinary chatter's input bar
# holds to it. The development server with the demo data; two programs on one virtual X screen in
# room 2 ("新手大厅"): "demo", an ordinary user, enters first, then "demo2", its owner. The owner
# opens "房间基本属性设置(&S)..." from the System button and sets the interval to 9000 ms. "demo"
# then sends a message (more than 9 s after its room opened) and, 3 s later, a second one: its
# input bar refuses the second with the warning box ("警告"), which the room's old interval of
# 1000 ms would have let through. Passes when the box shows and "demo"'s record file holds the
# first message and not the second.
#   e2e_room_rules.sh <chat> <chat-server> <make-platform-files> <demo.json>
# Exits 77 (skipped) when Xvfb, xdotool, iconv or od is missing.
set -euo pipefail
here=$(dirname "$0")
source "$here/../program/e2e_program_env.sh"
source "$here/e2e_admin_env.sh"
chat=$1 server=$2 platform_files=$3 config=$4
address=127.0.0.31
room=2
first="first after the change"
second="second too soon"

require_tools Xvfb xdotool iconv od
begin_run
start_virtual_screen "$work" || fail "Xvfb did not start"
start_server "$server" "$config" "$address"

start_account plain demo "$room" "$address"
wait_for_log "\"demo\" asked for the chatters of room $room"
plain_opened=$SECONDS
start_account owner demo2 "$room" "$address"
wait_for_log "\"demo2\" asked for the chatters of room $room"

owner_window=$(place_main_window "$owner_pid")
dialog=$(run_room_menu_entry "$owner_window" s '^房间设置')
xdotool key ctrl+a
xdotool type --delay 20 9000
xdotool key Return
sleep 2
echo "the owner set the speaking interval to 9000 ms"

plain_window=$(window_named "$plain_pid" '在线客服') || fail "no main window of demo"
xdotool windowraise "$plain_window"
xdotool windowfocus --sync "$plain_window"
while ((SECONDS - plain_opened < 11)); do sleep 0.5; done
xdotool type --delay 10 "$first"
xdotool key ctrl+Return
sleep 3
xdotool type --delay 10 "$second"
xdotool key ctrl+Return
window_named "$plain_pid" '^警告' >/dev/null ||
  fail "the input bar let the second message through within the new interval"
echo "the input bar refused a message sent 3 s after the last one"

xdotool key Return  # closes the box
kill -TERM "$plain_pid" "$owner_pid"
wait_for_log "\"demo\" left room $room"
wait "$plain_pid" 2>/dev/null || true
records="$work/plain/config-home/Palvern/chatrec0000000$room.dat"
[ -f "$records" ] || fail "no record file for room $room"
hex() { od -An -v -tx1 | tr -d ' \n'; }
kept=$(hex <"$records")
utf16() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | hex; }
[[ "$kept" == *"$(utf16 "$first")"* ]] || fail "the first message was not sent"
[[ "$kept" != *"$(utf16 "$second")"* ]] || fail "the refused message was sent"
echo "the first message was sent, the refused one was not"
