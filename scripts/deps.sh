#!/usr/bin/env bash
# Installs the Debian packages the player needs when any is missing. Sourced by run.sh and test.sh.
set -euo pipefail

# What the player needs to build and run (./run.sh).
SORVO_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libcdio-dev libcdio-paranoia-dev libdiscid-dev libasound2-dev libpulse-dev libfontconfig-dev
  # The X event stream for close requests while a message box is open.
  libxcb1-dev
  # Metric-compatible faces for the fonts the windows ask for by name.
  fonts-liberation2
  # The desktop's caches of entries and icons, brought up to date when the player is installed
  # or registers itself for audio CDs.
  desktop-file-utils
  # The toolkit's own Russian texts (file chooser, font dialog, context menus, key names).
  qt6-translations-l10n
)

# What only the tests, the fuzzing and the package add (./test.sh, scripts/sanitize.sh,
# scripts/package.sh): GoogleTest; D-Bus for a private session bus (media keys and sound applets
# over MPRIS); the validators of the desktop entry and the AppStream metainfo file, and gio, which
# the tests ask for the desktop's default player of audio CDs; a private PulseAudio with a null
# sink, asked with pactl and parec what the sound output gave it; clang with its libFuzzer and
# sanitizer runtimes; and Debian's package tools and checker.
SORVO_TEST_PACKAGES=(
  libgtest-dev googletest
  dbus appstream libglib2.0-bin
  pulseaudio pulseaudio-utils
  # A private X server for the tests that watch what the program tells the desktop over X, and
  # xdotool for the keys a user presses there.
  xvfb xdotool
  # GNOME's Adwaita style for Qt, whose wide box frames the main window's layout must allow for.
  adwaita-qt6
  clang libclang-rt-14-dev
  dpkg-dev file lintian
)

# The missing ones of the packages named.
sorvo_missing_packages() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

# Installs what the player needs ("player"), or with it what the tests need ("tests").
sorvo_install_deps() {
  local wanted=("${SORVO_PACKAGES[@]}")
  [ "${1:-}" = tests ] && wanted+=("${SORVO_TEST_PACKAGES[@]}")
  local missing
  missing=$(sorvo_missing_packages "${wanted[@]}")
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

# The settings ./run.sh and ./test.sh both give build/: the same compiler flags for the same
# objects, so that the tests' build after the player's reuses every object the player built
# (warnings fail the build in both; the tests are added once GoogleTest is there).
sorvo_configure() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DSORVO_WARNINGS_AS_ERRORS=ON >/dev/null
}

# The player alone: the program, its window program and the demo disc. A folder configured
# before keeps its settings.
sorvo_build_player() {
  local dir="$1"
  if [ ! -f "$dir/build.ninja" ]; then
    sorvo_configure "$dir"
  fi
  cmake --build "$dir" --parallel --target sorvocdplayer
}

# Everything, tests included, with warnings as errors.
sorvo_build() {
  local dir="$1"
  sorvo_configure "$dir"
  cmake --build "$dir" --parallel
}

# The second build, with AddressSanitizer and UndefinedBehaviorSanitizer, shared by the sanitized
# tests and the fuzz targets. clang's -O1 with line tables keeps it quick to build and run while
# its reports still name the lines.
SORVO_SANITIZE_DIR=build-sanitize
sorvo_configure_sanitize() {
  CXX=clang++ cmake -S . -B "$SORVO_SANITIZE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize \
    -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -gline-tables-only" -DSORVO_SANITIZE=ON -DSORVO_FUZZ=ON \
    -DBUILD_TESTING=ON -DSORVO_WARNINGS_AS_ERRORS=ON >/dev/null
}
