#!/usr/bin/env bash
# tools/with-keyring.sh on a machine where no keyring answers: two runs in
# one fresh home folder, headless, reach the same record key without any
# prompt (a prompt would hang the run until the time limit) and so open the
# same club. A run whose keyring is locked and cannot prompt fails without
# touching the saved rows, and the next unlocked run opens them again.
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
    timeout 60 "$with_keyring" "$@" "$probe" "$home/velmora.db" "Lakeside Lanes" 2>"$home/stderr.txt"
}
# Locks the default collection, then runs the probe; with no display the
# unlock prompt cannot show, as when the user dismisses it.
locked_run() {
  run bash -c 'default=$(dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
      org.freedesktop.Secret.Service.ReadAlias string:default | sed -n "s/.*object path \"\(.*\)\"/\1/p")
    dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
      org.freedesktop.Secret.Service.Lock array:objpath:"$default" >/dev/null
    exec "$@"' locked-run
}
first=$(run) || { echo "first run failed: $first"; cat "$home/stderr.txt"; exit 1; }
# The private bus's daemon cannot raise the open-file limit of an ordinary
# user; that warning tells a newcomer nothing and stays out of the terminal.
if grep -q "Failed to set fd limit" "$home/stderr.txt"; then
  echo "the private bus's fd-limit warning reached the terminal"; cat "$home/stderr.txt"; exit 1
fi
# Without a desktop session the run has a runtime folder of its own, so Qt
# does not complain of a missing one on every start.
if grep -q "XDG_RUNTIME_DIR not set" "$home/stderr.txt"; then
  echo "the run had no runtime folder"; cat "$home/stderr.txt"; exit 1
fi
runtime_of() {
  env -u DBUS_SESSION_BUS_ADDRESS -u XDG_DATA_HOME -u XDG_RUNTIME_DIR HOME="$home" TMPDIR="$home/tmp" DISPLAY= \
    timeout 60 "$with_keyring" bash -c 'echo "$XDG_RUNTIME_DIR $(stat -c "%a %u" "$XDG_RUNTIME_DIR")"' | tail -n 1
}
mkdir -p "$home/tmp"
[[ $(runtime_of) == "$home/tmp/velmora-runtime-$(id -u) 700 $(id -u)" ]] || { echo "no private runtime folder: $(runtime_of)"; exit 1; }
# One that is not plainly this user's own (here a link elsewhere) is not used.
rm -rf "$home/tmp/velmora-runtime-$(id -u)"
mkdir -p "$home/elsewhere"
ln -s "$home/elsewhere" "$home/tmp/velmora-runtime-$(id -u)"
read -r folder mode owner <<<"$(runtime_of)"
[[ "$folder" == "$home/tmp/velmora-runtime-"* && "$folder" != "$home/tmp/velmora-runtime-$(id -u)" && $mode == 700 && $owner == $(id -u) ]] ||
  { echo "a linked runtime folder was used: $folder $mode $owner"; exit 1; }
second=$(run) || { echo "second run failed: $second"; cat "$home/stderr.txt"; exit 1; }
if locked=$(locked_run); then echo "the locked run did not fail: $locked"; exit 1; fi
grep -q "keyring is locked" "$home/stderr.txt" || { echo "the locked run did not say the keyring is locked"; cat "$home/stderr.txt"; exit 1; }
third=$(run) || { echo "the run after the locked one failed: $third"; cat "$home/stderr.txt"; exit 1; }
echo "$first"
echo "$second"
echo "$third"
grep -q "private keyring" <<<"$first" || { echo "the first run did not say where the key is kept"; exit 1; }
grep -qx "saved Lakeside Lanes" <<<"$first" || { echo "the first run did not save the club"; exit 1; }
grep -qx "loaded Lakeside Lanes" <<<"$second" || { echo "the second run did not open the same club"; exit 1; }
grep -qx "loaded Lakeside Lanes" <<<"$third" || { echo "the locked run lost the club"; exit 1; }
[[ $(stat -c %a "$home/.local/share/velmora-keyring/password") == 600 ]] || { echo "password file readable by others"; exit 1; }
echo "ok"
