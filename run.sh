#!/usr/bin/env bash
# Installs what the player needs when it is missing, builds the player alone and starts it
# (./test.sh adds the tests and what they need).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
sorvo_install_deps player
sorvo_build_player build

# Without a drive list of the user's own, add the demo disc the build synthesised as a virtual
# drive. The machine's CD drives take the first letters from D:, so the demo drive takes the
# letter after them and the drive box lists the real drives first.
if [ -z "${SORVOCDPLAYER_DRIVES+set}" ] && [ -f build/demodisc.cue ]; then
  drives=0
  declare -A seen=()
  for device in /dev/sr[0-9]*; do
    [ -b "$device" ] || continue
    real=$(readlink -f "$device")
    [ -n "${seen[$real]:-}" ] && continue
    seen[$real]=1
    drives=$((drives + 1))
  done
  letters=(D E F G H I J K L M N O P Q R S T U V W X Y Z)
  if [ "$drives" -lt "${#letters[@]}" ]; then
    export SORVOCDPLAYER_DRIVES="${letters[$drives]}:=$PWD/build/demodisc.cue"
  fi
fi
exec ./build/sorvocdplayer "$@"
