#!/bin/sh
# Holds each App/ folder's includes of App/ headers, and the links of its library to App/
# libraries, against the table of what each folder may use: the shell is the base, the editor the
# hub, the screens meet only through the editor's interfaces and factories and the shell's, the
# archive engine lies below them all, and only the wiring and main know every screen. Prints
# every offence with its file and line and fails when there is one. Every file below App/ is
# read, and an include is taken where the compiler finds it: "" beside the file first, then from
# the source root, <> from the source root. The links list is needed: one that is missing or
# names no library fails, since nothing could be held against the table.
#   check-app-layers.sh <source root> <file of "<folder>: <linked folder>..." lines>
set -uf  # no globbing: the table holds "*"
root=$1
links=${2:-}
cd "$root" || exit 2
if [ -z "$links" ] || [ ! -r "$links" ] || [ -d "$links" ]; then
  echo "the links list \"$links\" cannot be read" >&2
  exit 1
fi
if ! grep -q '^[^:]*:' "$links"; then
  echo "the links list \"$links\" names no library" >&2
  exit 1
fi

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

# Sets `normal` to the path with its "." and ".." parts folded in (".." past the start kept).
normalize() {
  normal=""
  old_ifs=$IFS
  IFS=/
  for part in $1; do
    case $part in
      "" | .) ;;
      ..)
        case $normal in
          "" | .. | */..) normal=${normal:+$normal/}.. ;;
          */*) normal=${normal%/*} ;;
          *) normal="" ;;
        esac ;;
      *) normal=${normal:+$normal/}$part ;;
    esac
  done
  IFS=$old_ifs
}

# Every file, whatever its name: a header by another name (".inc", ".hpp") is included all the same.
for file in $(find App -type f ! -name CMakeLists.txt | sort); do
  folder=${file#App/}
  folder=${folder%/*}
  [ "$folder" = "${file#App/}" ] && folder=.
  if [ "$(allowed "$folder")" = "?" ]; then
    echo "$file: the folder App/$folder has no row in the table" >> "$report"
    continue
  fi
  grep -In '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]*[">]' "$file" | while IFS= read -r hit; do
    line=${hit%%:*}
    named=${hit#*include}
    named=${named#"${named%%[\"<]*}"}
    quote=${named%"${named#?}"}
    named=${named#?}
    named=${named%%[\">]*}
    normalize "${file%/*}/$named"
    if [ "$quote" != '"' ] || [ ! -e "$normal" ]; then normalize "$named"; fi
    case $normal in App/*) ;; *) continue ;; esac
    header=${normal#App/}
    may_use "$folder" "$header" header ||
      echo "$file:$line: App/$folder may not include \"App/$header\"" >> "$report"
  done
done

while IFS= read -r row; do
  folder=${row%%:*}
  for linked in ${row#*:}; do
    may_use "$folder" "$linked" library ||
      echo "App/$folder/CMakeLists.txt: the library of App/$folder may not link the library of App/$linked" >> "$report"
  done
done < "$links"

if [ -s "$report" ]; then
  cat "$report"
  echo "$(wc -l < "$report") use(s) of App/ folders outside the table" >&2
  exit 1
fi
echo "every App/ folder includes and links only what the table allows"
