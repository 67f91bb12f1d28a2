#!/usr/bin/env bash
# Installs what is missing, builds and starts the player.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
sorvo_install_deps
sorvo_build build
exec ./build/sorvocdplayer "$@"
