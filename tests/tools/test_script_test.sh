#!/usr/bin/env bash
# ./test's own logic without building anything: a copy of it in a scratch
# tree whose tools and cmake only record what they are asked, over the real
# ctest and a build folder of one test, on a PATH that holds only what
# ./test calls. A run that finds no test fails; npm comes through
# tools/install-deps.sh, and only where no npm command exists.
#   test_script_test.sh SOURCE_ROOT
set -euo pipefail
root=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/tools" "$tree/build-test" "$tree/bin"
cp "$root/test" "$tree/test"
cp "$root/tools/npm-packages.txt" "$tree/tools/"
: >"$tree/tools/packages.txt"
: >"$tree/tools/test-packages.txt"
printf '#!/usr/bin/env bash\necho "$*" >>"$(dirname "$0")/../install-deps.log"\n' >"$tree/tools/install-deps.sh"
printf '#!/usr/bin/env bash\n' >"$tree/tools/cross-win.sh"
printf '#!/usr/bin/env bash\n' >"$tree/bin/cmake"
chmod +x "$tree/test" "$tree/tools/install-deps.sh" "$tree/tools/cross-win.sh" "$tree/bin/cmake"
for tool in bash dirname nproc ctest; do ln -s "$(command -v "$tool")" "$tree/bin/$tool"; done
printf 'add_test(Present /bin/true)\n' >"$tree/build-test/CTestTestfile.cmake"
run() { env -i HOME="$tree" PATH="$tree/bin" "$tree/test" "$@" 2>&1; }

if out=$(run -R NoSuchTest); then
  echo "./test -R NoSuchTest passed:"; echo "$out"; exit 1
fi
grep -q "No tests were found" <<<"$out" || { echo "no clear line for a run that found no test:"; echo "$out"; exit 1; }
out=$(run -R Present) || { echo "./test -R Present failed:"; echo "$out"; exit 1; }

# No npm command: npm's list goes through install-deps.sh, which uses sudo
# where it must and updates the package lists first.
expected=$'tools/packages.txt tools/test-packages.txt\ntools/npm-packages.txt'
[[ $(cat "$tree/install-deps.log") == "$expected"$'\n'"$expected" ]] ||
  { echo "install-deps.sh was asked:"; cat "$tree/install-deps.log"; exit 1; }
grep -qx npm "$tree/tools/npm-packages.txt" || { echo "npm-packages.txt does not name npm"; exit 1; }
# An npm already there (nodejs from elsewhere ships its own) is left alone.
printf '#!/usr/bin/env bash\n' >"$tree/bin/npm"
chmod +x "$tree/bin/npm"
: >"$tree/install-deps.log"
run -R Present >/dev/null
[[ $(cat "$tree/install-deps.log") == "tools/packages.txt tools/test-packages.txt" ]] ||
  { echo "with npm there, install-deps.sh was asked:"; cat "$tree/install-deps.log"; exit 1; }
echo "./test: no test found fails; npm through install-deps.sh only without npm"
