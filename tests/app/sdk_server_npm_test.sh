#!/usr/bin/env bash
# Q-31's SDK server with a real client from outside: the openrgb-sdk package
# 0.6.0 from the npm registry, installed into a temporary folder with this
# machine's Node.js, against q31-devsim's four devices and "q31 --simulate".
# The client lists the devices and sets Direct colours on the keyboard and the
# mouse, which the simulated devices must receive; once it disconnects they
# must show their profiles' effects again.
# Usage: sdk_server_npm_test.sh Q31 Q31_DEVSIM CLIENT_SCRIPT
set -euo pipefail
program=$(realpath "$1") devsim=$(realpath "$2") client=$(realpath "$3")
fail() { echo "$*" >&2; exit 1; }

command -v node >/dev/null && command -v npm >/dev/null || fail "Node.js with npm is needed (scripts/setup-deps installs it)"
home=$(mktemp -d)
pids=()
cleanup() {
  exec 3>&- 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

# The package, pinned, from the registry: no network, one line saying so.
if ! timeout 180 env npm_config_cache="$home/npm-cache" npm install --prefix "$home/npm" --no-audit --no-fund \
     --ignore-scripts --loglevel=error openrgb-sdk@0.6.0 >"$home/npm.log" 2>&1; then
  fail "cannot install openrgb-sdk 0.6.0 from the npm registry (no network?): $(grep -m1 -i 'err' "$home/npm.log" || true)"
fi

mkdir -p "$home/config/Q-31" "$home/data" "$home/runtime"
chmod 700 "$home/runtime"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf '[General]\nLANGUAGE=1033\n\n[SdkServer]\nEnabled=true\nPort=%s\n' "$port" >"$home/config/Q-31/Q-31.conf"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime"

"$devsim" start --devices keyboard,mouse,mousepad,headset >"$home/devsim.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do "$devsim" list >/dev/null 2>&1 && break; sleep 0.1; done
"$devsim" list >/dev/null || fail "q31-devsim did not start: $(cat "$home/devsim.log")"
"$program" --simulate >"$home/q31.log" 2>&1 &
pids+=($!)
status="$home/runtime/q31/sdk-server.status"
for _ in $(seq 300); do grep -q '^listening' "$status" 2>/dev/null && break; sleep 0.1; done
grep -q "^listening 127.0.0.1:$port" "$status" || fail "Q-31 does not listen on port $port: $(cat "$status" 2>/dev/null)"

dump() { "$devsim" dump "$1" "$2" | head -1 | cut -c7-; }

# The records Q-31 put on the devices from their profiles, once it has read them all.
for _ in $(seq 100); do [[ "$(dump keyboard params | cut -c4-5)" != "00" ]] && break; sleep 0.1; done
keyboard_before=$(dump keyboard params)

mkfifo "$home/client-input"
(cd "$home" && timeout 120 node "$client" "$home/npm/node_modules" "$port" <"$home/client-input" >"$home/client.out" 2>"$home/client.err") &
pids+=($!)
client_pid=$!
exec 3>"$home/client-input"
for _ in $(seq 300); do [[ -s "$home/client.out" ]] && break; kill -0 "$client_pid" 2>/dev/null || break; sleep 0.1; done
[[ -s "$home/client.out" ]] || fail "the client saw no devices: $(cat "$home/client.err")"

python3 - "$home/client.out" <<'PY'
import json, sys
seen = json.load(open(sys.argv[1]))
def check(ok, why):
    if not ok:
        sys.exit(why + ": " + json.dumps(seen))
check(seen["protocol"] == 4, "protocol 4 was not agreed")
devices = {d["type"]: d for d in seen["devices"]}
expected = {5: ("Q-31 Keyboard", 126, "Key: Esc"), 6: ("Q-31 Mouse", 15, "Left strip LED 1"),
            7: ("Q-31 Mouse Pad", 15, "Edge LED 1"), 8: ("Q-31 Headset", 13, "LED 1")}
for kind, (name, leds, first) in expected.items():
    check(kind in devices, "no controller of type %d" % kind)
    d = devices[kind]
    check((d["name"], d["leds"], d["firstLed"]) == (name, leds, first), "controller %d has the wrong shape" % kind)
    check(sum(count for _, count in d["zones"]) == leds, "the zones of %s do not add up" % name)
    check(d["modes"][0] == "Direct", "%s offers no Direct mode" % name)
check(seen["direct"] == ["Direct", "Direct"], "the keyboard and the mouse are not in Direct")
PY

# The live frames the simulated devices received: each colour at full brightness (c * 255 >> 8).
wait_for() {  # what, command, expected
  for _ in $(seq 100); do [[ "$($2)" == $3 ]] && return 0; sleep 0.1; done
  fail "$1: $($2)"
}
keyboard_frame() { dump keyboard lights; }
mouse_frame() { dump mouse lights; }
keyboard_mode() { dump keyboard params | cut -c4-5; }
wait_for "the keyboard did not receive the Direct colour" keyboard_frame "3f 7f bf *"
wait_for "the mouse did not receive the Direct colour" mouse_frame "10 21 32 10 21 32 10 21 32 *"
wait_for "the keyboard was not put in its level colour mode" keyboard_mode "1e"
mouse_during=$(dump mouse params)

# The client goes: the keyboard's profile record is written back, the mouse's
# record was never touched, and its frames show its own effect again.
exec 3>&-
wait "$client_pid" || fail "the client failed: $(cat "$home/client.err")"
wait_for "the keyboard did not get its profile's record back" "dump keyboard params" "$keyboard_before"
[[ "$(dump mouse params)" == "$mouse_during" ]] || fail "the mouse's record changed: $(dump mouse params)"
for _ in $(seq 100); do [[ "$(mouse_frame)" != "10 21 32 10 21 32 10 21 32 "* ]] && break; sleep 0.1; done
[[ "$(mouse_frame)" != "10 21 32 10 21 32 10 21 32 "* ]] || fail "the mouse still shows the Direct colour"
echo "the openrgb-sdk client set and gave back the lights"
