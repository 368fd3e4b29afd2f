#!/usr/bin/env bash
# Runs a command with a Secret Service for the record key. Where none answers
# on D-Bus, a private session keyring is started for this run only.
set -euo pipefail
if [[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]] && command -v dbus-send >/dev/null &&
   dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
     org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; then
  exec "$@"
fi
if command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null; then
  echo "No desktop keyring answers: starting a private session keyring for this run."
  exec dbus-run-session -- bash -c 'echo -n "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$@"' _ "$@"
fi
echo "No desktop keyring and no gnome-keyring-daemon: saved data cannot be encrypted on this machine."
exec "$@"
