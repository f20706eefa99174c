#!/usr/bin/env bash
# End to end: the system administrator gives a chatter a temporary VIP and everybody in the room
# is congratulated. The development server with the demo data; the program on a virtual X screen,
# logged in as "admin" in room 2, where "demo" and "staff" sit as chatters without windows
# (e2e-chatter). The administrator chooses "赠与临时VIP(&V)" on demo's row of the chatter list,
# types 24 hours and the operation password, and presses Enter. Passes when both chatters hear the
# gift announced (command 60) and the administrator's chat box shows the congratulation.
#   e2e_vip_gift.sh <chat> <chat-server> <make-platform-files> <demo.json> <e2e-chatter>
# Exits 77 (skipped) when Xvfb, xdotool or xclip is missing.
set -euo pipefail
here=$(dirname "$0")
source "$here/../program/e2e_program_env.sh"
source "$here/e2e_admin_env.sh"
source "$here/e2e_power_env.sh"
chat=$1 server=$2 platform_files=$3 config=$4 chatter=$5
address=127.0.0.34
room=2
congratulation='恭喜用户 "demo" 获得Morvex赠送的体验VIP（时间24小时），请退出Morvex重新登录。'

require_tools Xvfb xdotool xclip
begin_run
start_virtual_screen "$work" || fail "Xvfb did not start"
start_server "$server" "$config" "$address"
for account in demo staff; do
  "$chatter" "$address" "$account" "$account" "$room" >"$work/$account.out" 2>&1 &
  chat_pid="$chat_pid $!"
  wait_for_log "\"$account\" entered room $room"
done
start_admin admin "$room" "$address"
wait_for_log "\"admin\" asked for the chatters of room $room"
window=$(place_main_window "$admin_pid")

# The administrator's list: admin, 老王 (owner), staff, 小墨 (customer service), 攻略君, 星辰, demo.
open_chatter_menu "$window" 6
xdotool key v
dialog=$(window_named "$admin_pid" '赠与临时VIP') || fail "the VIP gift dialog did not open"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 10 "24"
xdotool key Tab
xdotool type --delay 10 "op"
xdotool key Return

for account in demo staff; do
  for _ in $(seq 50); do
    grep -q "^vip 24 $room demo$" "$work/$account.out" && break
    sleep 0.1
  done
  grep -q "^vip 24 $room demo$" "$work/$account.out" || fail "$account heard no VIP gift"
done
echo "demo and staff heard the gift of 24 hours of VIP to demo in room $room"
shown=$(chat_box_text "$window")
[[ "$shown" == *"$congratulation"* ]] || fail "the chat box lacks the congratulation: $shown"
echo "the administrator's chat box shows: $congratulation"
