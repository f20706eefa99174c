#!/usr/bin/env bash
# End to end: a room's owner grants a right to an administrator of the room, and the
# administrator's menus follow at once. The development server with the demo data, in which the
# system administrator "admin" also owns room 2; two programs on a virtual X screen in room 2,
# logged in as "admin" and as "demo". First demo's chatter menu on 星辰 (a VIP) offers no kick.
# Then admin opens "房间管理员(&M)..." from the System button, adds demo as an administrator and
# confirms (command 84), opens it again, selects demo, opens "权限" and checks "允许“踢人”"
# (command 76). Passes when demo's chatter menu on 星辰 then offers "踢出此人(&K)...", whose
# confirmation shows, without demo's program having been restarted or the room entered again.
#   e2e_rights_grant.sh <chat> <chat-server> <make-platform-files> <demo.json>
# Exits 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -euo pipefail
here=$(dirname "$0")
source "$here/../program/e2e_program_env.sh"
source "$here/e2e_admin_env.sh"
source "$here/e2e_power_env.sh"
chat=$1 server=$2 platform_files=$3 config=$4
address=127.0.0.35
room=2

require_tools Xvfb xdotool python3
begin_run
python3 - "$config" "$work/config.json" "$room" <<'PYTHON'
import json, os, sys
config = json.load(open(sys.argv[1], encoding="utf-8"))
room = next(r for r in config["rooms"] if r["id"] == int(sys.argv[3]))
room.setdefault("owners", []).append("admin")
# Pictures are found from the configuration's folder, which is another one now.
for bot in config.get("bots", []):
    for line in bot.get("lines", []):
        if "picture" in line:
            line["picture"] = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), line["picture"])
json.dump(config, open(sys.argv[2], "w", encoding="utf-8"), ensure_ascii=False)
PYTHON

start_virtual_screen "$work" || fail "Xvfb did not start"
start_server "$server" "$work/config.json" "$address"
start_admin owner "$room" "$address"
start_account helper demo "$room" "$address"
wait_for_log "\"admin\" asked for the chatters of room $room"
wait_for_log "\"demo\" asked for the chatters of room $room"
owner_window=$(place_main_window "$owner_pid")
helper_window=$(place_main_window "$helper_pid")

# demo's list: demo, the two owners (老王 and admin), 小墨 (customer service), 攻略君, 星辰.
readonly vip_row=5
kick_offered() {
  open_chatter_menu "$helper_window" "$vip_row"
  xdotool key k
  if window_appears "$helper_pid" '警告'; then
    xdotool key Escape  # the confirmation's Cancel
    return 0
  fi
  xdotool key Escape  # the menu
  return 1
}
! kick_offered || fail "demo is offered the kick before any grant"
echo "demo's chatter menu offers no kick"

# The owner names demo an administrator of the room.
xdotool windowraise "$owner_window"
dialog=$(run_room_menu_entry "$owner_window" m '授与房间管理员')
sleep 1  # the room's administrators arrive
xdotool key Tab space  # "添加": a new row, its name being edited
xdotool key ctrl+a
xdotool type --delay 10 demo
xdotool key Return Return  # the name, then "确定"
wait_for_log "\"admin\" added administrator \"demo\" in room $room"
echo "admin added demo to the room's administrators"

# ... and grants the kick right.
dialog=$(run_room_menu_entry "$owner_window" m '授与房间管理员')
sleep 1
xdotool type --delay 10 demo  # selects demo's row
xdotool key Tab Tab Tab space  # "权限"
grant=$(window_named "$owner_pid" '授与权限') || fail "the rights grant did not open"
xdotool windowfocus --sync "$grant"
sleep 1  # the account's rights arrive
xdotool key Tab Tab Tab space Return  # check "允许“踢人”", then "确定"
wait_for_log "\"admin\" granted \"demo\" rights in room $room: 10003"
xdotool key Escape  # the administrators window
echo "admin granted demo the kick right in room $room"

for _ in $(seq 10); do
  kick_offered && break
  sleep 0.5
done
kick_offered || fail "demo's chatter menu does not offer the kick after the grant"
echo "demo's chatter menu offers \"踢出此人(&K)...\" on 星辰"
