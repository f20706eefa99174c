# Sourced by the end-to-end tests, the start-up bench (bench/startup_time.sh) and the test of the
# installed packages (tests/package): runs the chat program on a virtual X screen of its own, with
# a work folder that holds its settings and data folders and, for a built program, a copy of the
# program with its platform files.

# start_virtual_screen <work>: starts Xvfb on a free display (it writes the display number once it
# is ready), sets xvfb_pid and exports DISPLAY. Fails when the screen does not come up in 5 s.
start_virtual_screen() {
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$1/display" ] && break
    sleep 0.05
  done
  [ -s "$1/display" ] || return 1
  export DISPLAY=":$(head -1 "$1/display")"
}

# prepare_program <work> <chat> <make-platform-files> <room page html>: the platform files sit
# beside the program file, so the program runs from a copy in the work folder ($1/chat), with the
# given room selection page; exports the environment it runs with.
prepare_program() {
  cp "$2" "$1/chat"
  write_platform_files "$1" "$3" "$1" "$4"
  program_environment "$1"
}

# write_platform_files <work> <make-platform-files> <program folder> <room page html>: writes the
# room selection page into the work folder and the platform files that point at it beside the
# program.
write_platform_files() {
  printf '%s\n' "$4" >"$1/rooms.html"
  "$2" "$3" --room-page "file://$1/rooms.html" >/dev/null
}

# program_environment <work>: exports the environment the program runs with: settings, data and
# runtime folders of its own in the work folder, the virtual screen, the web engine without its
# sandbox (the tests may run as root).
program_environment() {
  mkdir -p "$1/config-home" "$1/data-home" "$1/runtime"
  chmod 700 "$1/runtime"
  export QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$1/config-home" XDG_DATA_HOME="$1/data-home" \
    XDG_RUNTIME_DIR="$1/runtime" QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"
}

# require_tools <tool>...: exits 77 (the test is skipped) when one of the tools is missing.
require_tools() {
  local tool
  for tool; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is missing"
      exit 77
    fi
  done
}

# begin_run: makes the work folder ($work); at exit the processes started into server_pid,
# chat_pid and xvfb_pid are ended and the folder removed.
begin_run() {
  work=$(mktemp -d)
  server_pid= chat_pid= xvfb_pid=
  trap end_run EXIT
}
end_run() {
  local pid
  for pid in $chat_pid $server_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}

# fail <text>: ends the test with the text, the server's log and the program's last output.
fail() {
  echo "$1; server log:" >&2
  cat "$work/server.log" >&2
  echo "chat output:" >&2
  tail -20 "$work/chat.log" >&2
  exit 1
}

# start_server <chat-server> <config> <address>: starts the development server (its log goes to
# $work/server.log) and waits until it takes connections.
start_server() {
  "$1" --config "$2" --address "$3" 2>"$work/server.log" &
  server_pid=$!
  for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/$3/7088") 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the server did not start"
}

# start_chat <address> [program]: starts the program (default: the prepared copy $work/chat)
# logged in as the demo account.
start_chat() {
  "${2:-$work/chat}" /account:demo /pswd:FE01CE2A7FBAC8FAFAED7C982A04E229 "/server:$1" \
    >"$work/chat.log" 2>&1 &
  chat_pid=$!
}

# wait_for_log <text>: waits up to 20 s for a line of the server's log that holds the text.
wait_for_log() {
  for _ in $(seq 200); do
    grep -qF -- "$1" "$work/server.log" && return 0
    sleep 0.1
  done
  fail "no \"$1\" in the server's log"
}

# find_main_window: prints the program's main window, waiting up to 20 s for it to be mapped.
# xdotool walks every window of the screen and fails when one of them goes away during the walk
# (the web engine's helper windows come and go), so a failed walk is simply tried again.
find_main_window() {
  local window
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --pid "$chat_pid" --name '在线客服' 2>/dev/null | head -1) || true
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.1
  done
  return 1
}

# wait_for_end: waits up to 10 s for the program to end; fails when it does not.
wait_for_end() {
  for _ in $(seq 100); do
    kill -0 "$chat_pid" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "the program still runs 10 s later"
}

# visit_room_and_close <room>: with the server and the program started and a room page that enters
# the room at once, waits until the demo account has logged in, entered the room and asked for its
# chatters (so the room's tab is open); then closes the main window as a window manager does and
# waits for the leave command, the disconnect and the program's end with exit code 0.
visit_room_and_close() {
  local room=$1 window status=0
  wait_for_log '"demo" logged in as chatter'
  wait_for_log "\"demo\" entered room $room"
  wait_for_log "\"demo\" asked for the chatters of room $room"
  echo "the demo account logged in and entered room $room"

  window=$(find_main_window) || fail "no main window of the program on the screen"
  close_window "$window"

  wait_for_log "\"demo\" left room $room"
  wait_for_log '"demo" disconnected: by the client'
  wait_for_end
  wait "$chat_pid" || status=$?
  chat_pid=
  [ "$status" -eq 0 ] || fail "the program ended with exit code $status"
  echo "closing the window left room $room, disconnected and ended the program"
}

# close_window <window id>: sends WM_DELETE_WINDOW to the window, as a window manager does when
# the user clicks the close button (needs python3).
close_window() {
  python3 - "$1" <<'EOF'
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
event.xclient.data[1] = 0  # CurrentTime
if not x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
    sys.exit("XSendEvent failed")
x11.XFlush(display)
EOF
}
