#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-sanitize, beside the sanitized tests, and runs each for a bounded time, starting from its
# seed corpus in fuzz/corpus.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   (default 10 seconds each, every target)
# Skipped with a note when clang or its libFuzzer runtime is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(registry profile drivelist winmsgframe imageprobe cddbanswer musicbrainzanswer)

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed; fuzz targets skipped"
  exit 0
fi
# Every scratch file of this run, the targets' own included (they write into $TMPDIR, and the
# disc image readers and their probe keep private copies in $XDG_RUNTIME_DIR), lies in one folder
# that goes when the script ends, however it ends.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  >"$scratch/probe.cpp"
if ! clang++ -fsanitize=fuzzer "$scratch/probe.cpp" -o "$scratch/probe" 2>/dev/null; then
  echo "fuzz: clang++ has no libFuzzer runtime (package libclang-rt-14-dev); fuzz targets skipped"
  exit 0
fi

source scripts/deps.sh
sorvo_configure_sanitize
cmake --build "$SORVO_SANITIZE_DIR" --target fuzz_all --parallel

mkdir -p "$SORVO_SANITIZE_DIR"/artifacts
# Leaks inside libraries the targets feed (not ours to mend) are listed in fuzz/lsan.supp.
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"
for target in "${targets[@]}"; do
  # New inputs go to a scratch folder, so the seed corpus in the tree stays as it is.
  work="$scratch/$target"
  mkdir "$work"
  echo "fuzz: $target for ${seconds}s"
  if ! "$SORVO_SANITIZE_DIR"/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 \
    -artifact_prefix="$SORVO_SANITIZE_DIR/artifacts/$target-" -print_final_stats=0 \
    "$work" "fuzz/corpus/$target" 2>"$work.log"; then
    tail -n 60 "$work.log"
    echo "fuzz: $target found a fault; the input is in $SORVO_SANITIZE_DIR/artifacts" >&2
    exit 1
  fi
  grep -aE "^#[0-9]+.*DONE" "$work.log" || tail -n 1 "$work.log"
done
