#!/usr/bin/env bash
# scripts/run builds only what the programs need (the two executables and the sample database),
# then lays the files beside the program and starts it. Run with stand-ins for cmake, espeak-ng
# and the program, in a build folder of its own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/fake" "$work/build/bin/sample"
cat >"$work/fake/cmake" <<FAKE
#!/usr/bin/env bash
echo "\$*" >>"$work/cmake.log"
FAKE
printf '#!/usr/bin/env bash\nexit 1\n' >"$work/fake/espeak-ng"
printf '#!/usr/bin/env bash\necho started >"%s/started"\n' "$work" >"$work/build/bin/Lexomantis"
chmod +x "$work/fake/cmake" "$work/fake/espeak-ng" "$work/build/bin/Lexomantis"
echo sample >"$work/build/bin/sample/Lexomantis.dll"

PATH="$work/fake:$PATH" LEXO_BUILD_DIR="$work/build" bash "$root/scripts/run" >/dev/null 2>&1 </dev/null

fail() { echo "FAIL: $*"; cat "$work/cmake.log" 2>/dev/null; exit 1; }
build_line="$(grep -- '--build' "$work/cmake.log")" || fail "no build step"
[[ " $build_line " == *" --target programs "* ]] || fail "not only the programs are built"
# In a configured build folder (the first argument), "programs" stands for the executables and
# the sample database.
if [ -n "${1:-}" ]; then
  inputs="$(ninja -C "$1" -t query programs)"
  for target in Lexomantis sample_database; do
    grep -q "/$target\$" <<<"$inputs" || fail "programs does not build $target"
  done
  ! grep -q 'gui_\|test_\|bench_' <<<"$inputs" || fail "programs builds tests"
fi
[ -f "$work/started" ] || fail "the program was not started"
cmp -s "$work/build/bin/sample/Lexomantis.dll" "$work/build/bin/Lexomantis.dll" || fail "no database laid"
[ -f "$work/build/bin/Lexomantis.Ini" ] || fail "no settings file laid"
echo "scripts/run builds the programs only"
