#!/usr/bin/env bash
# Runs a test program with Qt on an X server of its own (Xvfb, 1280 x 800); exits 77 (skipped)
# when Xvfb is missing.
#   tests/support/on_virtual_screen.sh <program> [arguments...]
set -euo pipefail
source "$(dirname "$0")/../program/e2e_program_env.sh"

require_tools Xvfb
begin_run
start_virtual_screen "$work" || {
  echo "Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
}
# Under the sanitizers (scripts/test) the X11 display brings the session bus and the GL driver,
# which keep a few small blocks for the life of the process from code without symbols to suppress
# them by. Leaks are not looked for here (the offscreen ui tests look for them in the same windows);
# every other check stays on.
if [[ -n "${ASAN_OPTIONS:-}" ]]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
fi
QT_QPA_PLATFORM=xcb "$@"
