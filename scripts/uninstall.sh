#!/usr/bin/env bash
# Removes what `cmake --install` put in place, as its manifest lists it, and
# the program's folder if nothing else is left in it. The history and register
# files beside the program are the user's: they stay, and the script says where.
# Usage: scripts/uninstall.sh [MANIFEST]   (default build/install_manifest.txt)
set -euo pipefail
manifest=${1:-$(dirname "$0")/../build/install_manifest.txt}
[[ -r "$manifest" ]] || { echo "no install manifest at $manifest: nothing was installed from that build" >&2; exit 1; }

folders=()
# The manifest's last line has no line end.
while IFS= read -r file || [[ -n "$file" ]]; do
  [[ -n "$file" ]] || continue
  if [[ -e "$file" || -L "$file" ]]; then
    rm -f -- "$file"
    echo "removed $file"
  fi
  folder=$(dirname -- "$file")
  [[ $(basename -- "$folder") == zorbel3 ]] && folders+=("$folder")
done <"$manifest"

for folder in ${folders[@]+"${folders[@]}"}; do
  [[ -d "$folder" ]] || continue
  if rmdir -- "$folder" 2>/dev/null; then
    echo "removed $folder"
  else
    echo "kept $folder, which still holds:"
    ls -A -- "$folder" | sed 's/^/  /'
  fi
done
