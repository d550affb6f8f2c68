#!/usr/bin/env bash
# Sets up the machine, builds Kelvarion and starts it (under Xvfb when there
# is no display).
set -euo pipefail
cd "$(dirname "$0")"
KV_SCRIPT=run
source scripts/common.sh

phase "set-up"
./scripts/setup.sh run

phase "configure (build: RelWithDebInfo)"
# shellcheck disable=SC2046
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_BUILD_TESTS=OFF $(launcher_args)

phase "build"
cmake --build build

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  display=99
  while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do display=$((display + 1)); done
  # The server's authority file at a known place, so that a screenshot can
  # reach the server.
  auth="${TMPDIR:-/tmp}/kelvarion-xauth.${display}"
  phase "start (no display: Xvfb on display :${display}; screenshot with DISPLAY=:${display} XAUTHORITY=${auth} import -window root shot.png)"
  exec xvfb-run -n "$display" -f "$auth" -s "-screen 0 1600x1000x24" ./build/bin/VRKKelvarion "$@"
fi
phase "start (display ${DISPLAY:-$WAYLAND_DISPLAY})"
exec ./build/bin/VRKKelvarion "$@"
