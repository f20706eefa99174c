#!/usr/bin/env bash
# A day's memory of the chat program: five busy rooms open at once until every chat box has been
# full and trimming for a long time. The development server gets a generated configuration: five
# rooms with 198 bots each (with the program's user and the counting listener, 200 chatters per
# room) that talk with text styles, emoticons, links and now and then a picture. The real program
# runs on a virtual screen (Xvfb); its room selection page enters the five rooms one after the
# other. A second client, message-counter, sits in the same rooms and counts the messages.
#
# The resident memory (RSS, from /proc) is taken at four points: after start (the window and its
# room selection page are up), after entering the five rooms, when the boxes have filled (a fifth
# of the messages) and at the end; the program's own process apart from the web engine's processes
# (its children). Every few seconds a sample goes to samples.csv in the result folder, for the
# growth between the fill point and the end.
#   bench/memory/day_memory.sh <build folder> [messages, default 100000] [result folder]
# Environment: DAY_LINE_SECONDS (each bot's seconds between lines, default 2: about 500 messages
# a second in all), DAY_WRAPPER (a command put before the program, such as "heaptrack -o FILE"),
# DAY_END_SIGNAL (how the program is ended, default TERM; KILL keeps everything it holds at the
# end in a heaptrack record as "leaked").
# Needs Xvfb, python3 and xdotool.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/program/e2e_program_env.sh"
build=$(cd "$1" && pwd)
messages=${2:-100000}
results=${3:-}
line_seconds=${DAY_LINE_SECONDS:-2}
address=127.0.0.31
rooms=(2 3 4 5 6)
bots_per_room=198

chat=$build/chat
server=$build/server/chat-server
counter=$build/bench/memory/message-counter
platform_files=$(find "$build" -type f -name make-platform-files -perm -u+x -print -quit)
for program in "$chat" "$server" "$counter" "$platform_files"; do
  [ -x "$program" ] || { echo "missing $program: build first" >&2; exit 1; }
done
require_tools Xvfb xdotool python3
begin_run
[ -n "$results" ] || results=$work/results
mkdir -p "$results"

# The configuration, with two pictures: the demo's small animated GIF and a 200 x 150 bitmap
# (88 KB, the size of a small screenshot).
python3 - "$work" "$here/../../resources/demo/level_up.gif" "$bots_per_room" "$line_seconds" \
  "${rooms[@]}" <<'EOF'
import json, random, struct, sys

work, gif, bots_per_room, line_seconds = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
rooms = [int(r) for r in sys.argv[5:]]
random.seed(20)

width, height = 200, 150
row = bytearray()
pixels = bytearray()
for y in range(height):
    for x in range(width):
        pixels += bytes(((x * 255) // width, (y * 255) // height, (x * y) % 256))
size = 54 + len(pixels)
bitmap = (b"BM" + struct.pack("<IHHI", size, 0, 0, 54) +
          struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0))
open(f"{work}/screenshot.bmp", "wb").write(bitmap + pixels)

digest = "FE01CE2A7FBAC8FAFAED7C982A04E229"  # MD5 of "demo"
phrases = ["大家好", "今天的活动几点开始", "有没有一起组队刷副本的", "这个任务怎么做", "刚刚升级了",
           "客服在吗", "充值没有到账", "周末双倍经验", "装备强化失败了", "求带", "哈哈哈",
           "新手请多关照", "这个副本太难了", "谁有攻略", "我在三区", "晚上八点集合", "谢谢",
           "see you later", "GG", "nice", "lol", "btw the patch is out", "anyone online?"]
links = ["http://www.morvex.com/news", "www.morvex.com/guide", "https://bbs.morvex.com/t/1024"]
faces = ["宋体", "黑体", "楷体", "微软雅黑"]

def text():
    words = [random.choice(phrases) for _ in range(random.randint(1, 6))]
    if random.random() < 0.3:
        words.insert(random.randint(0, len(words)), "{emote:%d}" % random.randint(1, 40))
    if random.random() < 0.05:
        words.append(random.choice(links))
    return "，".join(words)

def style():
    s = {"face": random.choice(faces), "size": random.choice([9, 10, 11, 12, 14]),
         "colour": "#%06X" % random.randint(0, 0xFFFFFF)}
    for effect in ("bold", "italic", "underline"):
        if random.random() < 0.2:
            s[effect] = True
    return s

config = {"accounts": [{"account": "demo", "passwordDigest": digest, "nickname": "演示用户", "sex": "M"},
                       {"account": "counter", "passwordDigest": digest, "nickname": "计数", "sex": "U"}],
          "rooms": [], "keywords": ["外挂", "代练", "私服"], "invalidNicknames": ["管理员"], "bots": []}
for room in rooms:
    config["rooms"].append({"id": room, "name": "房间%d" % room, "announcement": "欢迎来到房间%d" % room,
                            "settings": {"maxPeople": 500, "allowCustomTextStyle": True,
                                         "allowPictures": True}})
    for n in range(bots_per_room):
        lines = [{"text": text(), "style": style()} for _ in range(4)]
        if n % 25 == 0:  # one line in a hundred brings a picture
            lines[1]["picture"] = f"{work}/screenshot.bmp" if n % 50 == 0 else gif
        config["bots"].append({
            "account": "bot%d_%d" % (room, n), "nickname": "玩家%d" % (room * 1000 + n),
            "sex": random.choice("MFU"), "room": room, "level": random.choice([0, 0, 0, 1, 2, 16]),
            # Silent while the program enters the rooms; then spread over the interval.
            "firstLineSeconds": 40 + n % line_seconds, "lineIntervalSeconds": line_seconds,
            "lines": lines})
json.dump(config, open(f"{work}/day.json", "w"), ensure_ascii=False)
EOF

start_virtual_screen "$work" || fail "Xvfb did not start"
# The page waits before entering, so that the first point sees the program before any room.
room_list=$(IFS=,; echo "${rooms[*]}")
page="<html><body><script>
var rooms = [$room_list], next = 0;
function enter() { if (next < rooms.length) { location.href = '?room=' + rooms[next++]; setTimeout(enter, 4000); } }
setTimeout(enter, 15000);
</script></body></html>"
prepare_program "$work" "$chat" "$platform_files" "${page//$'\n'/ }"
start_server "$server" "$work/day.json" "$address"
${DAY_WRAPPER:-} "$work/chat" /account:demo /pswd:FE01CE2A7FBAC8FAFAED7C982A04E229 \
  "/server:$address" >"$work/chat.log" 2>&1 &
chat_pid=$!

# The program's process: under a wrapper, the child that runs the program file.
program_pid() {
  local pid
  for pid in $chat_pid $(pgrep -P "$chat_pid" || true); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$work/chat" ] && { echo "$pid"; return; }
  done
}
descendants() {
  local child
  for child in $(pgrep -P "$1" || true); do
    echo "$child"
    descendants "$child"
  done
}
# rss_kib <pid> [field]: VmRSS (or RssAnon, the heap and other private memory without the mapped
# program and library files) in KiB.
rss_kib() { awk -v field="${2:-VmRSS}:" '$1 == field { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
# "<own MiB> <own anonymous MiB> <web engine MiB> <web engine processes>"
memory() {
  local own=0 anon=0 web=0 count=0 pid
  pid=$(program_pid)
  [ -n "$pid" ] || fail "the program is not running"
  own=$(rss_kib "$pid")
  anon=$(rss_kib "$pid" RssAnon)
  for child in $(descendants "$pid"); do
    web=$((web + $(rss_kib "$child")))
    count=$((count + 1))
  done
  echo "$((own / 1024)) $((anon / 1024)) $((web / 1024)) $count"
}
counted() {
  local count
  count=$(tail -1 "$work/counter.log" 2>/dev/null || true)
  echo "${count:-0}"
}
points=()
point() {
  local own anon web count
  read -r own anon web count < <(memory)
  points+=("$1|$(counted)|$own|$anon|$web|$count")
  echo "$1: chat $own MiB ($anon MiB anonymous), web engine $web MiB in $count processes," \
    "$(counted) messages"
}

window=$(xdotool search --sync --onlyvisible --pid "$(program_pid)" --name '在线客服' | head -1)
[ -n "$window" ] || fail "no main window of the program on the screen"
sleep 10
point "after start"

for _ in $(seq 600); do
  grep -qF "\"demo\" asked for the chatters of room ${rooms[-1]}" "$work/server.log" && break
  sleep 0.2
done
grep -qF "\"demo\" asked for the chatters of room ${rooms[-1]}" "$work/server.log" ||
  fail "the program did not enter room ${rooms[-1]}"
"$counter" "$address" counter "${rooms[@]}" >"$work/counter.log" 2>"$work/counter.err" &
counter_pid=$!
trap 'kill $counter_pid 2>/dev/null || true; end_run' EXIT
sleep 2
point "after entering"

fill=$((messages / 5))
echo "seconds,messages,chat_mib,chat_anonymous_mib,web_mib" >"$results/samples.csv"
start=$SECONDS
filled=
while [ "$(counted)" -lt "$messages" ]; do
  kill -0 "$counter_pid" 2>/dev/null || fail "message-counter ended: $(cat "$work/counter.err")"
  read -r own anon web _ < <(memory)
  echo "$((SECONDS - start)),$(counted),$own,$anon,$web" >>"$results/samples.csv"
  if [ -z "$filled" ] && [ "$(counted)" -ge "$fill" ]; then
    point "boxes filled"
    filled=1
  fi
  sleep 5
done
point "end"

# Growth after the fill point: the largest sample after it, beside the fill point itself.
awk -F, -v fill="$fill" 'NR > 1 && $2 >= fill { if (!seen) { first = $3; seen = 1 } if ($3 > top) top = $3 }
  END { printf "chat after the fill point: %d MiB at the fill point, at most %d MiB later\n", first, top }' \
  "$results/samples.csv"

echo
echo "| Point | Messages | chat | of it anonymous | web engine (processes) | total |"
echo "|---|---|---|---|---|---|"
for entry in "${points[@]}"; do
  IFS='|' read -r name count own anon web processes <<<"$entry"
  echo "| $name | $count | $own MiB | $anon MiB | $web MiB ($processes) | $((own + web)) MiB |"
done | tee "$results/points.md"
echo "load: $(uptime)"

kill "-${DAY_END_SIGNAL:-TERM}" "$(program_pid)"
wait_for_end
chat_pid=
