#!/usr/bin/env bash
# Lists every include of the engine and the game that points upward in the layers of the tree
# (see the README's map of the source tree) and prints their number last. The build refuses such
# an include; this counts them in any checkout, also one of an older layout:
#   scripts/upward-includes.sh [TREE]      (default: this checkout)
set -euo pipefail
tree=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$tree"

# The folders each folder may include from, besides its own. "source" and "game" are the flat
# folders of the older layout (every engine file directly in source/, every game file in game/).
declare -A below=(
  [source/core]=""
  [source/platform]="source/core"
  [source/platform/host]="source/platform source/core"
  [source/files]="source/platform source/core"
  [source/audio]="source/platform source/core"
  [source/render]="source/files source/platform source/core"
  [source/render/post]="source/render source/files source/platform source/core"
  [source/render/gles3]="source/render/post source/render source/files source/platform source/core"
  [source/scene]="source/render source/files source/platform source/core"
  [source/scene/import]="source/scene source/render source/files source/platform source/core"
  [source/gui]="source/render source/files source/platform source/core"
  [source/app]="source/gui source/scene/import source/scene source/render/gles3 source/render/post source/render source/audio source/files source/platform source/core"
  [source]="source/platform source/platform/host"
)

# Where each header lives: its name, then its folder.
declare -A home=()
while IFS= read -r header; do
  home[$(basename "$header")]=$(dirname "$header")
done < <(find source game -name '*.h' | sort)

count=0
while IFS= read -r file; do
  folder=$(dirname "$file")
  case $folder in
    game | game/*) continue ;;  # the top: everything lies below it
  esac
  allowed=" $folder ${below[$folder]-} "
  while IFS= read -r name; do
    target=${home[$name]-}
    if [ -n "$target" ] && [[ $allowed != *" $target "* ]]; then
      echo "$file -> $target/$name"
      count=$((count + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" | xargs -r -n1 basename)
done < <(find source -name '*.h' -o -name '*.cpp' | sort)
echo "$count upward includes"
