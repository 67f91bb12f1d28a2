#!/usr/bin/env bash
# Installs the Debian packages the player needs when any is missing. Sourced by run.sh and test.sh.
set -euo pipefail

SORVO_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libcdio-dev libcdio-paranoia-dev libdiscid-dev libasound2-dev libfontconfig-dev
  libgtest-dev googletest
  # Metric-compatible faces for the fonts the windows ask for by name.
  fonts-liberation2
)

# The desktop: D-Bus (media keys and sound applets over MPRIS; a private bus in the tests), the
# validators of the desktop entry and the AppStream metainfo file, and gio, which the tests ask
# for the desktop's default player of audio CDs.
SORVO_PACKAGES+=(
  dbus desktop-file-utils appstream libglib2.0-bin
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
  local install="apt-get install $missing"
  echo "Missing packages: $missing" >&2
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "There is neither root access nor sudo here to install them. As root, run:" >&2
      echo "  $install" >&2
      echo "(with sudo available: sudo $install), then run this command again." >&2
      exit 1
    fi
    # Asks for the password once, before anything else; fails when this account may not use it.
    if ! sudo -v; then
      echo "sudo refused to install them for this account. Ask an administrator to run:" >&2
      echo "  sudo $install" >&2
      echo "then run this command again." >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "Installing them: ${sudo[*]:+${sudo[*]} }$install"
  # shellcheck disable=SC2086
  if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
    ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -qq --no-install-recommends $missing; then
    echo "The installation failed. Run it by hand to see why: ${sudo[*]:+${sudo[*]} }$install" >&2
    exit 1
  fi
}

sorvo_build() {
  local dir="$1"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$dir" --parallel
}

# The second build, with AddressSanitizer and UndefinedBehaviorSanitizer, shared by the sanitized
# tests and the fuzz targets. clang's -O1 with line tables keeps it quick to build and run while
# its reports still name the lines.
SORVO_SANITIZE_DIR=build-sanitize
sorvo_configure_sanitize() {
  if [ ! -f "$SORVO_SANITIZE_DIR/build.ninja" ]; then
    CXX=clang++ cmake -S . -B "$SORVO_SANITIZE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize \
      -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -gline-tables-only" -DSORVO_SANITIZE=ON -DSORVO_FUZZ=ON
  fi
}
