#!/usr/bin/env bash
# Runs a command with a Secret Service for the record key. Where none answers
# on D-Bus, a private keyring is started for this run: its default collection
# is made and unlocked here, so the program never meets a keyring prompt, and
# the next run in the same home folder opens the same collection (and so
# finds the same record key).
set -euo pipefail

# Without a desktop session there is no runtime folder, and Qt says so on
# every start: the run gets one of this user's own.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  XDG_RUNTIME_DIR=$(bash "$(dirname "$0")/runtime-dir.sh")
  export XDG_RUNTIME_DIR
fi

secrets_answer() {
  [[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]] && command -v dbus-send >/dev/null &&
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true
}

# The private bus's daemon, started by dbus-run-session in place of
# dbus-daemon: the same daemon, without its warning that an unprivileged user
# cannot raise the open-file limit (it runs with the user's limit, which is
# plenty for one program's bus). Its other lines still reach the terminal.
if [[ "${1:-}" == "--private-bus-daemon" ]]; then
  shift
  # The filter must not hold the pipe the daemon prints its address on:
  # dbus-run-session reads that pipe to its end.
  address_fd= previous=
  for arg in "$@"; do
    [[ "$previous" == --print-address ]] && address_fd=$arg
    [[ "$arg" == --print-address=* ]] && address_fd=${arg#--print-address=}
    previous=$arg
  done
  exec dbus-daemon "$@" 2> >(
    [[ "$address_fd" =~ ^[0-9]+$ ]] && eval "exec $address_fd>&-"
    exec grep --line-buffered -v 'Failed to set fd limit' >&2
  )
fi

# Inside the private session bus: start the keyring daemon on the private
# keyring folder, unlock (or create) its collection, then run the command.
if [[ "${1:-}" == "--inside-private-session" ]]; then
  shift
  folder=$1 password_file=$2
  shift 2
  # The daemon keeps its keyrings under XDG_DATA_HOME; only its own
  # environment points there, so the program's data folder stays where it is.
  XDG_DATA_HOME="$folder" gnome-keyring-daemon --unlock --components=secrets <"$password_file" >/dev/null
  for _ in $(seq 50); do
    secrets_answer && break
    sleep 0.1
  done
  default=$(dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
    org.freedesktop.Secret.Service.ReadAlias string:default 2>/dev/null | sed -n 's/.*object path "\(.*\)"/\1/p')
  locked=$(dbus-send --session --print-reply --dest=org.freedesktop.secrets "${default:-/}" \
    org.freedesktop.DBus.Properties.Get string:org.freedesktop.Secret.Collection string:Locked 2>/dev/null |
    sed -n 's/.*boolean \(.*\)/\1/p')
  if [[ -z "$default" || "$default" == "/" || "$locked" != "false" ]]; then
    echo "The private keyring in $folder/keyrings could not be unlocked with its password file"
    echo "($password_file). Saved data cannot be read or saved until that is mended; to start"
    echo "over, move both away (data saved with the old key can then not be read)."
  fi
  exec "$@"
fi

if secrets_answer; then
  exec "$@"
fi
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "No desktop keyring and no gnome-keyring-daemon: saved data cannot be encrypted on this machine."
  exec "$@"
fi

# The private keyring lives apart from a desktop login keyring that this home
# may hold. Its password is random, made once and kept beside it, readable
# only by this user: nobody has to type it, and so it protects no more than
# the home folder's permissions do.
folder="${XDG_DATA_HOME:-$HOME/.local/share}/velmora-keyring"
password_file="$folder/password"
umask 077
mkdir -p "$folder"
if [[ ! -s "$password_file" ]]; then
  head -c 32 /dev/urandom | base64 | tr -d '\n' >"$password_file"
fi
echo "No desktop keyring answers: using the private keyring in $folder/keyrings for this run."
echo "The record key is kept there, unlocked with the password in $password_file, so it is"
echo "protected by this user account's file permissions only."
# dbus-run-session runs its daemon without arguments of ours, so a small
# script beside the private keyring hands it to this one.
self=$(readlink -f "$0")
printf '#!/bin/sh\nexec %q --private-bus-daemon "$@"\n' "$self" >"$folder/dbus-daemon"
chmod 700 "$folder/dbus-daemon"
exec dbus-run-session --dbus-daemon="$folder/dbus-daemon" -- "$self" --inside-private-session "$folder" "$password_file" "$@"
