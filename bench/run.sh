#!/usr/bin/env bash
# Measures the player beside paplay, aplay, a reference window of the same widgets and a bare Qt
# window: bench/run.sh [--rounds N] [--seconds S] [--player PATH] [--output pulse|alsa] [--peers].
# Installs what the measurement needs (a private PulseAudio with a null sink, paplay and parec,
# ALSA's pulse plugin, aplay, Xvfb), builds the player and the helpers, and prints the table with
# the goals. --peers also measures the desktop players that are installed; none is installed here.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
SORVO_PACKAGES+=(pulseaudio pulseaudio-utils libasound2-plugins alsa-utils xvfb libx11-dev libxtst-dev python3 dbus)
sorvo_install_deps player
[ -f build/build.ninja ] || sorvo_configure build
cmake --build build --target sorvocdplayer demodisc_image
cmake -S bench -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/bench
exec python3 bench/bench.py "$@"
