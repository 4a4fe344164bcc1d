#!/usr/bin/env bash
# The sample databases' keys live only in owner-only key files of the build folder (the first
# argument): no generated build file holds them, so no build command line shows them.
set -euo pipefail
build="$1"
fail() { echo "FAIL: $*"; exit 1; }

keys="$build/keys"
[ -d "$keys" ] || fail "no key folder in $build"
[ "$(stat -c %a "$keys")" = 700 ] || fail "$keys can be read by others"
found=0
for key in "$keys"/*.key; do
  [ -f "$key" ] || continue
  found=1
  [ "$(stat -c %a "$key")" = 600 ] || fail "$key can be read by others"
  [ -s "$key" ] || continue # an empty key makes a plain database: nothing to hide
  while IFS= read -r generated; do
    if grep -qF -f "$key" "$generated"; then fail "the key of $key stands in $generated"; fi
  done < <(find "$build" -path "$keys" -prune -o -type f \
             \( -name '*.ninja' -o -name 'build.make' -o -name 'Makefile' \) -print)
done
[ "$found" = 1 ] || fail "no key files in $keys"
echo "keys stay out of the build files"
