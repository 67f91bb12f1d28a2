#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
sorvo_install_deps tests
sorvo_build build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"
# Each fuzz target for a few seconds, when clang is there (scripts/fuzz.sh runs them longer).
scripts/fuzz.sh "${SORVO_FUZZ_SECONDS:-5}"
