# Sourced by the end-to-end tests of the VIP gifts and the rights grants, after e2e_admin_env.sh:
# the system administrator's program, a chatter's menu, and what a chat box shows.

# The system administrator's password digest ("admin").
readonly admin_digest=21232F297A57A5A743894A0E4A801FC3

# start_admin <name> <room> <address>: start_account for the demo's system administrator "admin".
start_admin() {
  local demo_digest=$admin_digest  # start_account logs in with this digest
  start_account "$1" admin "$2" "$3"
}

# In a main window of 1040 × 780 at the top left, the chatter list fills the right panel under the
# 130-pixel announcement pane and its 5-pixel gap, inside a 1-pixel frame; its rows are 18 pixels
# high and their texts start 20 pixels in. A point of the chat box with no text under it while the
# room has only a few lines.
readonly power_list_x=$((6 + 1028 - 200 + 1 + 20 + 40))
power_row_y() { echo $((25 + 32 + 135 + 1 + 18 * $1 + 9)); }
readonly chat_box_x=400 chat_box_y=400

# open_chatter_menu <window> <row>: the chatter menu of the row's chatter (0 the first) in the
# window's room.
open_chatter_menu() {
  xdotool windowraise "$1"
  xdotool windowfocus --sync "$1"
  # Away first: a --sync move to where the pointer already is waits for ever.
  xdotool mousemove 0 0
  xdotool mousemove --sync "$power_list_x" "$(power_row_y "$2")" click 3
  sleep 0.5
}

# chat_box_text <window>: prints the text of the chat box of the window's room (all selected and
# copied, read back from the clipboard).
chat_box_text() {
  xdotool windowraise "$1"
  xdotool windowfocus --sync "$1"
  xdotool mousemove 0 0
  xdotool mousemove --sync "$chat_box_x" "$chat_box_y" click 1
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  xclip -o -selection clipboard
}

# window_appears <pid> <name>: whether a visible window of the process with that name shows up
# within 2 s.
window_appears() {
  for _ in $(seq 20); do
    xdotool search --all --onlyvisible --pid "$1" --name "$2" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
