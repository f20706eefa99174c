#!/usr/bin/env bash
# End to end: the owner of room 2 ("demo2") opens "房间黑名单限制(&L)..." from the System button,
# adds a mute by account with the limits window's "添加", sees it as a row, deletes that row and
# sees the list empty again. The development server with the demo data and the program on a
# virtual X screen, driven with the keyboard once the window is open. The row is seen through what
# the program does with it: the delete names the account the row shows; afterwards there is no
# row to select, so a second delete sends nothing and asks for a selection.
#   e2e_room_limits.sh <chat> <chat-server> <make-platform-files> <demo.json>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
here=$(dirname "$0")
source "$here/../program/e2e_program_env.sh"
source "$here/e2e_admin_env.sh"
chat=$1 server=$2 platform_files=$3 config=$4
address=127.0.0.27
room=2
target=e2e_troublemaker

# wait_for_lines <text> <count>: waits up to 20 s until <count> lines of the server's log hold the
# text.
wait_for_lines() {
  for _ in $(seq 200); do
    [ "$(grep -cF -- "$1" "$work/server.log")" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "fewer than $2 lines with \"$1\" in the server's log"
}

# focus_after_reply <window>: once the reply has closed the wait prompt, the keyboard goes back to
# the window (without a window manager nothing gives it back).
focus_after_reply() {
  sleep 0.5
  xdotool windowfocus --sync "$1"
  sleep 0.3
}

# keys <key>...: one key after the other, as a user types them.
keys() {
  local key
  for key; do
    xdotool key "$key"
    sleep 0.1
  done
}

require_tools Xvfb xdotool
begin_run
start_virtual_screen "$work" || fail "Xvfb did not start"
start_server "$server" "$config" "$address"
start_account owner demo2 "$room" "$address"
wait_for_log "\"demo2\" asked for the chatters of room $room"

window=$(place_main_window "$owner_pid")
limits=$(run_room_menu_entry "$window" l '^房间限制$')
[ -n "$limits" ] || fail "the room menu did not open the limits window"
wait_for_lines "asked for the mute limits of room $room: 0 accounts" 1
focus_after_reply "$limits"
echo "the limits window opened and asked for the room's mutes"

# The account list has the focus; its "添加" comes next.
keys Tab space
window_named "$owner_pid" '^踢出聊天者$' >/dev/null || fail "\"添加\" did not open the mute dialog"
sleep 0.5
xdotool type --delay 10 "$target"
keys Return
wait_for_log "\"demo2\" added a mute limit in room $room on account \"$target\""
wait_for_lines "asked for the mute limits of room $room: 1 accounts" 1
echo "the mute of \"$target\" was added and the window asked again"

# Back in the limits window on "添加": the list, its first row (Space selects the row the list
# stands on), then "删除".
focus_after_reply "$limits"
keys shift+Tab space Tab Tab space
wait_for_log "\"demo2\" deleted the mute limit on account \"$target\" in room $room"
wait_for_lines "asked for the mute limits of room $room: 0 accounts" 2
echo "the row of \"$target\" was deleted and the window asked again"

# The list is empty: "删除" finds no row and asks for one instead of sending.
focus_after_reply "$limits"
keys shift+Tab shift+Tab space Tab Tab space
sleep 1
# The box has an empty caption: the title it shows is the program's name alone.
box=$(xdotool getwindowfocus)
[ "$box" != "$limits" ] && [ "$box" != "$window" ] &&
  [ "$(xdotool getwindowname "$box")" = "Morvex在线客服" ] || fail "no box asking for a row to delete"
[ "$(grep -cF -- "deleted the mute limit" "$work/server.log")" -eq 1 ] ||
  fail "a delete went out without a row"
echo "the row is gone: a second delete asks for a row"

keys Return Escape  # closes the box, then the limits window
kill -TERM "$owner_pid"
wait_for_log "\"demo2\" left room $room"
