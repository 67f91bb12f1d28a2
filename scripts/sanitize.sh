#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer (clang) in build-sanitize
# and runs them: a memory error or undefined behaviour fails the run. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
sorvo_install_deps tests
sorvo_configure_sanitize
cmake --build "$SORVO_SANITIZE_DIR" --parallel
export QT_QPA_PLATFORM=offscreen
# Leaks are not looked for: Qt and fontconfig keep caches for the life of the process.
export ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$SORVO_SANITIZE_DIR" --output-on-failure --parallel "$(nproc)" "$@"
