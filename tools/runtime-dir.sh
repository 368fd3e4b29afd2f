#!/usr/bin/env bash
# Prints the runtime folder a run gets where there is no desktop session (no
# XDG_RUNTIME_DIR): one of this user's own, mode 0700 as Qt and the keyring
# daemon want it, made when missing; one that is not plainly ours is not used.
# tools/with-keyring.sh gives it to the program, and ctest to the tests.
set -euo pipefail
runtime="${TMPDIR:-/tmp}/velmora-runtime-$(id -u)"
mkdir -m 700 "$runtime" 2>/dev/null || true
if [[ -d "$runtime" && ! -L "$runtime" && -O "$runtime" ]]; then
  chmod 700 "$runtime"
else
  runtime=$(mktemp -d "${TMPDIR:-/tmp}/velmora-runtime-XXXXXX")
fi
echo "$runtime"
