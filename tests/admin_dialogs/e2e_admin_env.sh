# Sourced by the administration windows' end-to-end tests, after tests/program/e2e_program_env.sh:
# programs logged in as accounts of the demo data, each with a folder of its own, and the room
# menu of a room's page reached with the mouse.

# The demo accounts' password digest ("demo").
demo_digest=FE01CE2A7FBAC8FAFAED7C982A04E229

# start_account <name> <account> <room> <address>: a copy of the program in $work/<name> with its
# platform files (the room selection page goes to the room at once) and settings, logged in as
# the account; its process id goes into <name>_pid and into chat_pid, so that the run's end stops
# it.
start_account() {
  local folder="$work/$1"
  mkdir -p "$folder"
  cp "$chat" "$folder/chat"
  write_platform_files "$folder" "$platform_files" "$folder" \
    "<html><body><script>location.href = \"?room=$3\";</script></body></html>"
  (
    program_environment "$folder"
    exec "$folder/chat" "/account:$2" "/pswd:$demo_digest" "/server:$4" >"$folder/chat.log" 2>&1
  ) &
  printf -v "${1}_pid" '%s' "$!"
  chat_pid="$chat_pid $!"
}

# window_named <pid> <name>: prints the visible window of the process whose name matches, waiting
# up to 20 s (a walk that fails while the web engine's windows come and go is tried again). The
# name searched is the window's caption as it stands (WM_NAME: "房间限制"), not the title the
# program shows with its own name after it.
window_named() {
  local window
  for _ in $(seq 200); do
    window=$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1) || true
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.1
  done
  return 1
}

# place_main_window <pid>: the program's main window at the top left of the screen, 1040 × 780
# pixels, above the other windows; prints it.
place_main_window() {
  local window
  window=$(window_named "$1" '在线客服') || fail "no main window of process $1"
  xdotool windowmove --sync "$window" 0 0
  xdotool windowsize --sync "$window" 1040 780
  xdotool windowraise "$window"
  sleep 0.5
  echo "$window"
}

# In a main window of 1040 × 780 at the top left: the frame's sides are 6 pixels wide and its
# caption 25 high; the room's page starts 32 pixels into the client area and is 1028 × 715. The
# chat area takes the width but 205 pixels; the input bar is its bottom 115 pixels; the System
# button (59 pixels wide, 4 from the bar's top) is the third from the bar's right edge (quick
# replies 12, send 59, 2 pixels apart and from the edge). The announcement's text starts at
# (5, 25) in the 200-pixel panel at the page's right edge, after the text control's 4-pixel margin.
readonly system_button_x=$((6 + 1028 - 205 - 2 - 12 - 2 - 59 - 2 - 59 + 29))
readonly system_button_y=$((25 + 32 + 715 - 115 + 4 + 10))
readonly announcement_x=$((6 + 1028 - 200 + 5 + 4))
readonly announcement_y=$((25 + 32 + 25 + 4))

# run_room_menu_entry <window> <key> <dialog name>: clicks the System button of the window's room,
# chooses the entry whose key is given, and prints the dialog that opens, focused.
run_room_menu_entry() {
  local pid dialog
  pid=$(xdotool getwindowpid "$1")
  xdotool mousemove --sync "$system_button_x" "$system_button_y" click 1
  sleep 0.5
  xdotool key "$2"
  dialog=$(window_named "$pid" "$3") || fail "the room menu did not open \"$3\""
  xdotool windowfocus --sync "$dialog"
  echo "$dialog"
}
