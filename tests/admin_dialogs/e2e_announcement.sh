#!/usr/bin/env bash
# End to end: the room's owner sets an announcement with a link, and the room's announcement pane
# shows it with the link working. The development server with the demo data; the program on a
# virtual X screen, logged in as "demo2", the owner of room 2. It opens "房间公告(&A)..." from
# the System button, types an announcement whose first words are a link, and sends it with
# "确定". The server answers with the new announcement; a click on the start of the pane's text
# then opens the link's address with the system's handler, here a stand-in "xdg-open" that writes
# it down. Passes when the address written down is the link's.
#   e2e_announcement.sh <chat> <chat-server> <make-platform-files> <demo.json>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
here=$(dirname "$0")
source "$here/../program/e2e_program_env.sh"
source "$here/e2e_admin_env.sh"
chat=$1 server=$2 platform_files=$3 config=$4
address=127.0.0.32
room=2
target="http://www.example.com/e2e-event"
announcement="<a href=\"$target\">OPEN-THE-EVENT-PAGE-NOW</a> for this week's event"

require_tools Xvfb xdotool
begin_run
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

start_virtual_screen "$work" || fail "Xvfb did not start"
start_server "$server" "$config" "$address"
start_account owner demo2 "$room" "$address"
wait_for_log "\"demo2\" asked for the chatters of room $room"

window=$(place_main_window "$owner_pid")
dialog=$(run_room_menu_entry "$window" a '^发布房间公告')
xdotool key ctrl+a
xdotool type --delay 10 "$announcement"
xdotool key Tab Return  # to "确定", and press it
sleep 2
echo "the owner sent the announcement"

xdotool mousemove --sync $((announcement_x + 30)) $((announcement_y + 6)) click 1
for _ in $(seq 50); do
  [ -s "$work/opened" ] && break
  sleep 0.1
done
[ -s "$work/opened" ] || fail "a click on the announcement's link opened nothing"
opened=$(head -1 "$work/opened")
[ "$opened" = "$target" ] || fail "the link opened \"$opened\", not \"$target\""
echo "the pane shows the announcement and its link opens $opened"
