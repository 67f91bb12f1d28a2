#!/usr/bin/env bash
# Builds the Debian package of the player in build/package (sorvocdplayer_<version>_<arch>.deb),
# checks it with lintian (an error fails; warnings are printed), and starts the program from the
# package unpacked into a scratch root.
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
sorvo_install_deps tests
sorvo_build build
rm -rf build/package
cpack --config build/CPackConfig.cmake
package=$(ls build/package/sorvocdplayer_*.deb)
echo "package: $package"
# Every field of the package's control file (Package, Version, Depends, Maintainer, Description…),
# whatever order CPack wrote them in.
dpkg-deb --field "$package"
# Checked as Debian checks its packages.
lintian --fail-on error --tag-display-limit 0 "$package"
export QT_QPA_PLATFORM=offscreen
SORVOCDPLAYER_PACKAGE="$PWD/$package" ctest --test-dir build --output-on-failure --no-tests=error \
  -R '^PackageTest\.'
