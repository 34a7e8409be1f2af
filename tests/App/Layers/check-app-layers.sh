#!/bin/sh
# Holds each App/ folder's includes of App/ headers, and the links of its library to App/
# libraries, against the table of what each folder may use: the shell is the base, the editor the
# hub, the screens meet only through the editor's interfaces and factories and the shell's, the
# archive engine lies below them all, and only the wiring and main know every screen. Prints
# every offence with its file and line and fails when there is one.
#   check-app-layers.sh <source root> [<file of "<folder>: <linked folder>..." lines>]
set -uf  # no globbing: the table holds "*"
root=$1
links=${2:-}
cd "$root" || exit 2

# The editor's headers the other screens may include: its interfaces and factories. Its concrete
# classes (the editor, the composition area, the player and their parts) are its own.
editor_interfaces="EditingToolViews.h EditorFactories.h EditorOverlays.h IAlbumController.h
ICompositionController.h IEditorController.h IPlayerController.h IStorylineController.h"

# The App/ folders a folder may use beside its own ("Editor:" is the editor's interfaces above,
# "*" is every folder); "?" for a folder the table does not know.
allowed() {
  case $1 in
    Shell) echo "" ;;
    Editor) echo "Shell" ;;
    Story | Album | Tools | Projects | Export) echo "Shell Editor: Export/Archive" ;;
    # The project browser builds on the project screens' overlays.
    Projects/Browser) echo "Shell Editor: Export/Archive Projects" ;;
    Export/Archive | BuiltInContent | Substitutes | DesktopIcon) echo "" ;;
    Wiring | .) echo "*" ;;
    *) echo "?" ;;
  esac
}

# May folder $1 use App/$2, a header (with "header") or a whole library (with "library")?
may_use() {
  folder=$1 target=$2 kind=$3
  if [ "$kind" = header ]; then dir=${target%/*}; else dir=$target; fi
  [ "$dir" = "$folder" ] && return 0
  for entry in $(allowed "$folder"); do
    case $entry in
      "*") return 0 ;;
      Editor:)
        [ "$dir" = Editor ] || continue
        [ "$kind" = library ] && return 0
        for name in $editor_interfaces; do [ "$target" = "Editor/$name" ] && return 0; done ;;
      *) [ "$dir" = "$entry" ] && return 0 ;;
    esac
  done
  return 1
}

report=$(mktemp)
trap 'rm -f "$report"' EXIT

for file in $(find App -type f \( -name '*.h' -o -name '*.cpp' \) | sort); do
  folder=${file#App/}
  folder=${folder%/*}
  [ "$folder" = "${file#App/}" ] && folder=.
  if [ "$(allowed "$folder")" = "?" ]; then
    echo "$file: the folder App/$folder has no row in the table" >> "$report"
    continue
  fi
  grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"App/[^"]*"' "$file" | while IFS= read -r hit; do
    header=${hit#*\"App/}
    header=${header%%\"*}
    may_use "$folder" "$header" header ||
      echo "$file:${hit%%:*}: App/$folder may not include \"App/$header\"" >> "$report"
  done
done

if [ -n "$links" ]; then
  while IFS= read -r row; do
    folder=${row%%:*}
    for linked in ${row#*:}; do
      may_use "$folder" "$linked" library ||
        echo "App/$folder/CMakeLists.txt: the library of App/$folder may not link the library of App/$linked" >> "$report"
    done
  done < "$links"
fi

if [ -s "$report" ]; then
  cat "$report"
  echo "$(wc -l < "$report") use(s) of App/ folders outside the table" >&2
  exit 1
fi
echo "every App/ folder includes and links only what the table allows"
