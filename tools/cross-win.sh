#!/usr/bin/env bash
# Cross-builds the Windows host program (velmora.exe), a stand-in app.dll and
# the Windows tests with mingw-w64, then runs the tests under wine: headless,
# quiet, in a private wine prefix inside the build folder.
# Usage: tools/cross-win.sh [build-folder]   (default: build-test/win)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-test/win}")

cmake -S "$root/host/win" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$build"

# Debian's wine64 package alone installs the loader outside PATH.
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

if [[ ! -f "$WINEPREFIX/velmora-prefix-ready" ]]; then
  rm -rf "$WINEPREFIX"
  echo "cross-win: creating the wine prefix (once per build folder)"
  "$wine" wineboot --init >/dev/null 2>&1 || true
  # No display here: wine's display-less driver, with a 144-DPI screen.
  "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
  "$wineserver" -k || true
  "$wineserver" -w
  touch "$WINEPREFIX/velmora-prefix-ready"
fi

status=0
"$wine" "$build/bin/velmora_host_win_tests.exe" || status=$?
"$wineserver" -k 2>/dev/null || true
if ((status != 0)); then
  echo "cross-win: FAILED: Windows host tests under wine ($status failed)" >&2
  exit 1
fi
echo "cross-win: PASSED: Windows host tests under wine"
