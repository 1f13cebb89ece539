#!/usr/bin/env bash
# Proves the layers of the tree in a configured and built build folder:
#  1. the layer probes of tests/layering/: every Refused* probe must fail to compile (an include
#     that points upward, SDL or GL in the game), every Accepted* probe must compile;
#  2. the libraries link downward only: no library needs a symbol that only a library above it,
#     or beside it, defines (read from the archives with nm, the links from layers.txt).
#   scripts/check-layers.sh BUILD_FOLDER
set -euo pipefail
build=${1:?usage: check-layers.sh BUILD_FOLDER}
root=$(cd "$(dirname "$0")/.." && pwd)
failed=0

for probe in "$root"/tests/layering/*.cpp; do
  name=$(basename "$probe" .cpp)
  if output=$(cmake --build "$build" --target "layer_probe_$name" 2>&1); then
    built=1
  else
    built=0
  fi
  case $name in
    Refused*)
      if [ $built = 1 ]; then
        echo "layers: $name compiled, but must not" >&2
        failed=1
      elif ! grep -qE 'No such file or directory|#error' <<<"$output"; then
        echo "layers: $name failed for another reason than the layers:" >&2
        echo "$output" >&2
        failed=1
      else
        echo "layers: $name refused: $(grep -m1 -oE '(fatal error|#error).*' <<<"$output")"
      fi
      ;;
    Accepted*)
      if [ $built = 0 ]; then
        echo "layers: $name must compile:" >&2
        echo "$output" >&2
        failed=1
      fi
      ;;
  esac
done

# Libraries, their direct links and the closure of what lies below each.
declare -A links=()
order=()
while IFS=': ' read -r library below; do
  [ -n "$library" ] || continue
  links[$library]="$below"
  order+=("$library")
done <"$build/layers.txt"

closure() {  # library -> every library below it, once
  local seen=" " todo=(${links[$1]}) next
  while [ ${#todo[@]} -gt 0 ]; do
    next=${todo[0]}
    todo=("${todo[@]:1}")
    [[ $seen == *" $next "* ]] && continue
    seen+="$next "
    todo+=(${links[$next]-})
  done
  echo "$seen"
}

# Strong definitions only: inline functions, templates and vtables without a key function are
# emitted (weak) wherever they are used.
declare -A owner=()
for library in "${order[@]}"; do
  archive="$build/lib$library.a"
  while read -r symbol; do
    owner[$symbol]=$library
  done < <(nm -g --defined-only "$archive" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBRS]$/ { print $3 }')
done

for library in "${order[@]}"; do
  archive="$build/lib$library.a"
  allowed=" $library$(closure "$library")"
  while read -r symbol; do
    home=${owner[$symbol]-}
    if [ -n "$home" ] && [[ $allowed != *" $home "* ]]; then
      echo "layers: $library needs $(c++filt "$symbol") from $home, which is not below it" >&2
      failed=1
    fi
  done < <(nm -g -u "$archive" 2>/dev/null | awk 'NF == 2 && $1 == "U" { print $2 }' | sort -u)
done

if [ $failed = 0 ]; then
  echo "layers: ${#order[@]} libraries link downward only"
fi
exit $failed
