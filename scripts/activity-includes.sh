#!/usr/bin/env bash
# Lists the engine files below the framework (every file of source/ outside source/app/) that
# include GameActivity.h, and prints their number last. Works on any checkout:
#   scripts/activity-includes.sh [TREE]      (default: this checkout)
set -euo pipefail
tree=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$tree"
count=0
while IFS= read -r file; do
  echo "$file"
  count=$((count + 1))
done < <(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*/)?GameActivity\.h"' source \
  --include='*.h' --include='*.cpp' | grep -v '^source/app/' | sort)
echo "$count engine files below source/app/ include GameActivity.h"
