#!/bin/sh
# Runs the toolkit's demo under a private virtual X server: it taps its own button through SDL and
# ends with 0 when the tap was answered on screen. Exit 77 (skipped) without Xvfb.
set -u
demo="$1"
command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1 || { echo "no Xvfb: skipped"; exit 77; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
TARNWICK_HOME="$home" SDL_VIDEODRIVER=x11 timeout 60 \
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$demo" --smoke
