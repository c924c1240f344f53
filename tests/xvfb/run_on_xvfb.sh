#!/bin/sh
# run_on_xvfb.sh <test program> [arguments]: runs the program on a private X
# server (xvfb-run picks a free display).  Exit code 77 (skipped) when a tool
# is missing or no X server can start here.
for tool in xvfb-run Xvfb openbox xdotool xwininfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (scripts/common.sh installs it)"
    exit 77
  fi
done
screen="-screen 0 1600x1000x24"
if ! timeout 30 xvfb-run -a -s "$screen" true >/dev/null 2>&1; then
  echo "SKIPPED: no X server can start here (xvfb-run failed)"
  exit 77
fi
exec timeout 840 xvfb-run -a -s "$screen" "$@"
