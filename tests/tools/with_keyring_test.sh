#!/usr/bin/env bash
# tools/with-keyring.sh on a machine where no keyring answers: two runs in
# one fresh home folder, headless, reach the same record key without any
# prompt (a prompt would hang the run until the time limit) and so open the
# same club.
#   with_keyring_test.sh WITH_KEYRING PROBE
set -euo pipefail
with_keyring=$1 probe=$2
if ! command -v gnome-keyring-daemon >/dev/null || ! command -v dbus-run-session >/dev/null; then
  echo "gnome-keyring-daemon or dbus-run-session missing"
  exit 77
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
run() {
  env -u DBUS_SESSION_BUS_ADDRESS -u XDG_DATA_HOME -u XDG_RUNTIME_DIR HOME="$home" DISPLAY= \
    timeout 60 "$with_keyring" "$probe" "$home/velmora.db" "Lakeside Lanes" 2>"$home/stderr.txt"
}
first=$(run) || { echo "first run failed: $first"; cat "$home/stderr.txt"; exit 1; }
second=$(run) || { echo "second run failed: $second"; cat "$home/stderr.txt"; exit 1; }
echo "$first"
echo "$second"
grep -q "private keyring" <<<"$first" || { echo "the first run did not say where the key is kept"; exit 1; }
grep -qx "saved Lakeside Lanes" <<<"$first" || { echo "the first run did not save the club"; exit 1; }
grep -qx "loaded Lakeside Lanes" <<<"$second" || { echo "the second run did not open the same club"; exit 1; }
[[ $(stat -c %a "$home/.local/share/velmora-keyring/password") == 600 ]] || { echo "password file readable by others"; exit 1; }
echo "ok"
