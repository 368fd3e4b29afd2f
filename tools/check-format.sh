#!/usr/bin/env bash
# Fails on any tracked C++ file of the tree that clang-format (the tree's
# .clang-format) would change, and names each. Usage: tools/check-format.sh [--fix]
#
# The tree is formatted with clang-format 14 (Debian 12's): another major
# version lays some lines out differently, so with only another one the check
# is skipped with one message (exit 77, which ctest shows as skipped) and
# --fix refuses, rather than every file failing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
wanted=14

major_of() { "$1" --version 2>/dev/null | sed -nE 's/.*clang-format version ([0-9]+)\..*/\1/p' | head -n 1; }

formatter= found=
for candidate in "clang-format-$wanted" clang-format; do
  path=$(command -v "$candidate" || true)
  [[ -n "$path" ]] || continue
  major=$(major_of "$path")
  if [[ "$major" == "$wanted" ]]; then
    formatter=$path
    break
  fi
  found="$path (version ${major:-unknown})"
done
if [[ -z "$formatter" ]]; then
  if [[ -z "$found" ]]; then
    echo "check-format: clang-format $wanted is missing (tools/test-packages.txt installs it)" >&2
    exit 1
  fi
  echo "check-format: the tree is formatted with clang-format $wanted; only $found is here, so the" \
    "format is not checked (install clang-format-$wanted to check it)" >&2
  [[ "${1:-}" == "--fix" ]] && exit 1
  exit 77
fi

# Only what git tracks: a stray or generated file is not the tree's.
if git rev-parse --show-toplevel 2>/dev/null | grep -qx "$root"; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' | grep -v 'node_modules/' |
    while IFS= read -r file; do [[ -f "$file" ]] && echo "$file"; done)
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
