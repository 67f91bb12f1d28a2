#!/usr/bin/env bash
# Installs the Debian packages the player needs when any is missing. Sourced by run.sh and test.sh.
set -euo pipefail

SORVO_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libcdio-dev libcdio-paranoia-dev libdiscid-dev libasound2-dev
  libgtest-dev googletest
)

# Fuzzing (scripts/fuzz.sh): clang with its libFuzzer and sanitizer runtimes. The X event
# stream for close requests while a message box is open: libxcb.
SORVO_PACKAGES+=(
  clang libclang-rt-14-dev
  libxcb1-dev
)

sorvo_missing_packages() {
  local missing=()
  for p in "${SORVO_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

sorvo_install_deps() {
  local missing
  missing=$(sorvo_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing missing packages: $missing"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "These packages are missing and there is no root access to install them:" >&2
      echo "  $missing" >&2
      echo "Install them (apt-get install $missing) and run this command again." >&2
      exit 1
    fi
  fi
  # shellcheck disable=SC2086
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  # shellcheck disable=SC2086
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}

sorvo_build() {
  local dir="$1"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$dir" --parallel
}
