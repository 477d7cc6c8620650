#!/usr/bin/env bash
# Removes what `cmake --install` put in place: the files that its manifest
# lists, then the folders that the installation made (install_folders.txt
# beside the manifest), each once it is empty. Folders that were there before
# stay. The history and register files beside the program are the user's:
# they stay, and the script says where.
# Usage: scripts/uninstall.sh [MANIFEST]   (default build/install_manifest.txt)
set -euo pipefail
manifest=${1:-$(dirname "$0")/../build/install_manifest.txt}
[[ -r "$manifest" ]] || { echo "no install manifest at $manifest: nothing was installed from that build" >&2; exit 1; }
record="$(dirname -- "$manifest")/$(basename -- "$manifest" | sed 's/manifest/folders/')"

# The manifest's last line has no line end.
while IFS= read -r file || [[ -n "$file" ]]; do
  [[ -n "$file" ]] || continue
  if [[ -e "$file" || -L "$file" ]]; then
    rm -f -- "$file"
    echo "removed $file"
  fi
done <"$manifest"

if [[ ! -r "$record" ]]; then
  echo "no record of the folders that the installation made at $record: the folders stay" >&2
  exit 0
fi
# The deepest folders first, so that a folder is emptied before its parent.
mapfile -t folders < <(grep -v '^$' "$record" | LC_ALL=C sort -r)
declare -A kept=()
for folder in ${folders[@]+"${folders[@]}"}; do
  [[ -d "$folder" ]] || continue
  if rmdir -- "$folder" 2>/dev/null; then
    echo "removed $folder"
    continue
  fi
  kept[$folder]=1
  # A folder that holds only folders kept already needs no word of its own.
  others=()
  for entry in "$folder"/* "$folder"/.[!.]* "$folder"/..?*; do
    if [[ (-e "$entry" || -L "$entry") && -z "${kept[$entry]-}" ]]; then others+=("  ${entry##*/}"); fi
  done
  [[ ${#others[@]} -eq 0 ]] || printf 'kept %s, which still holds:\n%s\n' "$folder" "$(printf '%s\n' "${others[@]}")"
done
