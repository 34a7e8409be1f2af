#!/bin/sh
# The layer check run over a small App/ tree made here, once as it is and once for each change of
# the table below: each change is caught and named, or passes, as its row says. The tree's links
# are collected by the same CMake code as the real tree's.
#   check-app-layers-cases.sh <check-app-layers.sh> <AppLinks.cmake> <cmake> <generator> <make program> <C++ compiler>
set -u
check=$1 collect=$2 cmake=$3 generator=$4 maker=$5 compiler=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree: the story area and the editor over the shell, each including and linking what it may.
make_tree() {
  tree=$1
  mkdir -p "$tree/App/Shell" "$tree/App/Editor" "$tree/App/Story"
  cat > "$tree/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(layers CXX)
add_subdirectory(App)
include($collect)
app_layers_write_links(\${PROJECT_SOURCE_DIR}/App \${PROJECT_BINARY_DIR}/app-links.txt)
CMAKE
  printf 'add_subdirectory(Shell)\nadd_subdirectory(Editor)\nadd_subdirectory(Story)\n' > "$tree/App/CMakeLists.txt"
  echo 'add_library(App_Shell STATIC Shell.cpp)' > "$tree/App/Shell/CMakeLists.txt"
  echo 'add_library(App_Editor STATIC Editor.cpp)' > "$tree/App/Editor/CMakeLists.txt"
  echo 'target_link_libraries(App_Editor PUBLIC App_Shell)' >> "$tree/App/Editor/CMakeLists.txt"
  echo 'add_library(App_Story STATIC Story.cpp)' > "$tree/App/Story/CMakeLists.txt"
  echo 'target_link_libraries(App_Story PRIVATE App_Editor App_Shell)' >> "$tree/App/Story/CMakeLists.txt"
  echo '#pragma once' > "$tree/App/Shell/Globals.h"
  echo '#pragma once' > "$tree/App/Editor/IAlbumController.h"
  echo '#pragma once' > "$tree/App/Editor/EditorController.h"
  echo '#pragma once' > "$tree/App/Story/StoryView.h"
  echo '#include "App/Shell/Globals.h"' > "$tree/App/Shell/Shell.cpp"
  printf '#include "App/Shell/Globals.h"\n#include "EditorController.h"\n' > "$tree/App/Editor/Editor.cpp"
  printf '#include "App/Editor/IAlbumController.h"\n#include <vector>\n' > "$tree/App/Story/Story.cpp"
}

# name | file changed | line added to it | what the check says ("" when it passes)
cases='as it is|||
an editor interface, relatively|App/Story/Story.cpp|#include "../Editor/IAlbumController.h"|
a relative include of another screen|App/Editor/Editor.cpp|#include "../Story/StoryView.h"|App/Editor/Editor.cpp:3: App/Editor may not include "App/Story/StoryView.h"
an angle-bracket include|App/Editor/Editor.cpp|  #  include <App/Story/StoryView.h>|App/Editor/Editor.cpp:3: App/Editor may not include "App/Story/StoryView.h"
a concrete editor class through an angle bracket|App/Story/Story.cpp|#include <App/Editor/EditorController.h>|App/Story/Story.cpp:3: App/Story may not include "App/Editor/EditorController.h"
a .inc file|App/Editor/Parts.inc|#include "App/Story/StoryView.h"|App/Editor/Parts.inc:1: App/Editor may not include "App/Story/StoryView.h"
a private link|App/Editor/CMakeLists.txt|target_link_libraries(App_Editor PRIVATE App_Story)|App/Editor/CMakeLists.txt: the library of App/Editor may not link the library of App/Story
an interface link|App/Editor/CMakeLists.txt|target_link_libraries(App_Editor INTERFACE App_Story)|App/Editor/CMakeLists.txt: the library of App/Editor may not link the library of App/Story
a link only at link time|App/Editor/CMakeLists.txt|target_link_libraries(App_Editor PRIVATE $<LINK_ONLY:App_Story>)|App/Editor/CMakeLists.txt: the library of App/Editor may not link the library of App/Story
a missing links list|links:missing||the links list "missing-links.txt" cannot be read
an empty links list|links:empty||names no library'

failed=0
n=0
echo "$cases" | {
  while IFS='|' read -r name file line expected; do
    n=$((n + 1))
    tree=$work/$n
    make_tree "$tree"
    links=$tree/build/app-links.txt
    case $file in
      "") ;;
      links:missing) links=missing-links.txt ;;
      links:empty) ;;
      *) printf '%s\n' "$line" >> "$tree/$file" ;;
    esac
    if ! "$cmake" -S "$tree" -B "$tree/build" -G "$generator" -DCMAKE_MAKE_PROGRAM="$maker" \
      -DCMAKE_CXX_COMPILER="$compiler" > "$tree/cmake.log" 2>&1; then
      echo "FAIL $name: the tree does not configure"
      tail -n 20 "$tree/cmake.log"
      failed=1
      continue
    fi
    [ "$file" = links:empty ] && : > "$links"
    said=$(sh "$check" "$tree" "$links" 2>&1)
    status=$?
    if [ -z "$expected" ]; then
      verdict=passes
      [ $status -eq 0 ] || verdict="fails: $said"
    else
      verdict="fails naming it"
      [ $status -ne 0 ] || verdict="passes: $said"
      case $said in *"$expected"*) ;; *) [ $status -eq 0 ] || verdict="fails without naming it: $said" ;; esac
    fi
    wanted=passes
    [ -z "$expected" ] || wanted="fails naming it"
    if [ "$verdict" = "$wanted" ]; then
      echo "ok   $name: $verdict"
    else
      echo "FAIL $name: $verdict"
      failed=1
    fi
  done
  exit $failed
}
