#!/usr/bin/env bash
# The installed programs, tested: makes the Debian packages from a built tree (cpack, no new
# build), installs them with apt-get, checks the installed layout, runs the installed chat against
# the installed development server and demo data on a virtual screen until it has entered a room
# and its window has been closed with exit code 0, checks that no file of the build or source
# tree was used, and removes the packages again (also when a step fails).
#   tests/package/installed_program.sh <build folder>
# It installs packages system-wide, so it runs only as root (scripts/test, CI) and says that it is
# skipped otherwise; it is not a ctest test, so that test runs never install anything.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../program/e2e_program_env.sh"
[ $# -eq 1 ] || { echo "usage: $0 <build folder>" >&2; exit 2; }
build=$(cd "$1" && pwd)
source_dir=$(cd "$here/../.." && pwd)
packages=(morvex-chat morvex-chat-modules morvex-chat-devtools)
program_dir=/usr/lib/chat
platform_dir=/etc/chat
address=127.0.0.24
room=2

skip() {
  echo "package test: skipped: $1"
  exit 0
}
die() {
  echo "package test: $1" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || skip "installing packages needs root (CI runs it as root)"
for tool in apt-get dpkg-shlibdeps cpack Xvfb xdotool python3 readelf; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/setup installs it)"
done
for package in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    skip "$package is installed on this machine; the test installs and removes it itself"
  fi
done
[ ! -e "$platform_dir" ] || skip "$platform_dir exists; the test writes the platform's files there"
[ -f "$build/CPackConfig.cmake" ] || die "$build is not a configured build"

begin_run
installed=
# At exit: the processes end and the work folder goes (end_run), then the platform's files that
# the test wrote and the packages.
remove_packages() {
  end_run
  if [ -n "$installed" ]; then
    rm -f "$platform_dir/special.txt" "$platform_dir/config/Morvex.txt"
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" >/dev/null
  fi
}
trap remove_packages EXIT
chmod 755 "$work"  # apt reads the packages as its own user

seconds=$SECONDS
(cd "$build" && cpack -G DEB -B "$work/packages" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; die "cpack failed"; }
debs=("$work"/packages/*.deb)
[ ${#debs[@]} -eq ${#packages[@]} ] || die "cpack made ${#debs[@]} packages, not ${#packages[@]}"
echo "package test: cpack made ${debs[*]##*/} in $((SECONDS - seconds)) s"

installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${debs[@]}" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; die "apt-get install failed"; }

# The layout: the launcher and the shared places lead to and from the program's folder.
[ "$(readlink -f /usr/bin/chat)" = "$program_dir/chat" ] || die "/usr/bin/chat does not lead to $program_dir/chat"
[ -f "$program_dir/emote/0001.gif" ] || die "no emoticons in $program_dir/emote"
for module in info Soniro Pextra; do
  [ -f "$program_dir/modules/lib$module.so" ] || die "module $module is not installed"
done
# Installed programs and libraries find their libraries in the system only.
while read -r file; do
  if [ -f "$file" ] && [ ! -L "$file" ] && head -c 4 "$file" | grep -q 'ELF'; then
    ! readelf -d "$file" | grep -qE 'RPATH|RUNPATH' || die "$file carries a library search path"
  fi
done < <(dpkg -L "${packages[@]}")

start_virtual_screen "$work" || die "Xvfb did not start"
cd "$work"
PATH=/usr/sbin:/usr/bin:/sbin:/bin
write_platform_files "$work" "$program_dir/tools/make-platform-files" "$program_dir" \
  "<html><body><script>location.href = \"?room=$room\";</script></body></html>"
[ -f "$platform_dir/config/Morvex.txt" ] || die "the platform's files did not reach $platform_dir"
program_environment "$work"

start_server /usr/bin/chat-server /usr/share/chat-server/demo/demo.json "$address"
start_chat "$address" /usr/bin/chat
wait_for_log "\"demo\" asked for the chatters of room $room"
for pid in "$chat_pid" "$server_pid"; do
  if grep -qF -e "$build" -e "$source_dir" "/proc/$pid/maps"; then
    fail "process $pid uses files of the build or source tree: $(grep -F -e "$build" -e "$source_dir" "/proc/$pid/maps" | head -3)"
  fi
done
visit_room_and_close "$room"

cd /
remove_packages
installed=
for place in "$program_dir" "$platform_dir" /usr/share/chat /usr/share/chat-server /usr/bin/chat; do
  [ ! -e "$place" ] || die "$place is left after the packages were removed"
done
echo "package test: the installed chat entered room $room and ended with 0; the packages are removed"
