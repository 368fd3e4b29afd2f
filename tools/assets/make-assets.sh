#!/usr/bin/env bash
# Regenerates the product logo, the splash header and the legal PDFs in
# assets/ from tools/assets/make_assets.cpp (Qt drawing, Roboto fonts).
# Usage: tools/assets/make-assets.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC "$here/make_assets.cpp" -o "$work/make_assets" $(pkg-config --cflags --libs Qt6Gui)
"$work/make_assets" "$root/assets"
ls -l "$root/assets" "$root/assets/docs"
