#!/usr/bin/env bash
# Measures the player beside aplay and a bare Qt window: bench/run.sh [--rounds N] [--seconds S]
# [--player PATH]. Installs what the measurement needs (a private PulseAudio with a null sink,
# ALSA's pulse plugin, aplay, Xvfb), builds the player and the helpers, and prints the table.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
SORVO_PACKAGES+=(pulseaudio libasound2-plugins alsa-utils xvfb libx11-dev libxtst-dev python3 dbus)
sorvo_install_deps player
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target sorvocdplayer demodisc_image
cmake -S bench -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/bench
exec python3 bench/bench.py "$@"
