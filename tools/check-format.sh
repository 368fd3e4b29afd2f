#!/usr/bin/env bash
# Fails on any C++ file of the tree that clang-format (the tree's .clang-format)
# would change, and names each. Usage: tools/check-format.sh [--fix]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
formatter=$(command -v clang-format || command -v clang-format-14 || true)
if [[ -z "$formatter" ]]; then
  echo "check-format: clang-format is missing (tools/test-packages.txt installs it)" >&2
  exit 1
fi
if git rev-parse --show-toplevel 2>/dev/null | grep -qx "$root"; then
  mapfile -t files < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' | grep -v 'node_modules/')
else
  mapfile -t files < <(find . \( -path './build*' -o -name node_modules -o -name .git \) -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -type f -print | sed 's#^\./##')
fi
if [[ "${1:-}" == "--fix" ]]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P 4 "$formatter" -i
  echo "check-format: ${#files[@]} files formatted"
  exit 0
fi
# Each file clang-format would change gets "file:line:col: error: ..." lines.
report=$(printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P 4 "$formatter" --dry-run --Werror 2>&1 || true)
mapfile -t bad < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u)
if ((${#bad[@]})); then
  printf 'check-format: %s is not formatted (tools/check-format.sh --fix formats it)\n' "${bad[@]}" >&2
  exit 1
fi
if grep -q . <<<"$report"; then
  echo "$report" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
