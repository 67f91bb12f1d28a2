#!/usr/bin/env bash
# Builds the Debian packages of the player in build/package (sorvocdplayer_<version>_<arch>.deb,
# and its demo disc in sorvocdplayer-demodisc_<version>_all.deb), checks them with lintian (an
# error or a warning fails, and so does a build without Debian's hardening), and starts the
# program from the packages unpacked into a scratch root.
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
sorvo_install_deps tests
sorvo_build build
rm -rf build/package
cpack --config build/CPackConfig.cmake
package=$(ls build/package/sorvocdplayer_*.deb)
demo=$(ls build/package/sorvocdplayer-demodisc_*.deb)
# Every field of each package's control file (Package, Version, Depends, Maintainer,
# Description…), whatever order CPack wrote them in.
for deb in "$package" "$demo"; do
  echo "package: $deb"
  dpkg-deb --field "$deb"
done
# Checked as Debian checks its packages: no error and no warning, and built with Debian's
# hardening, which lintian tells only among its informational tags.
lintian --fail-on error,warning --tag-display-limit 0 "$package" "$demo"
hardening=$(lintian --display-info --tag-display-limit 0 \
  --tags hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-relro,hardening-no-pie \
  "$package")
if [ -n "$hardening" ]; then
  echo "$hardening"
  echo "package: built without Debian's hardening" >&2
  exit 1
fi
export QT_QPA_PLATFORM=offscreen
SORVOCDPLAYER_PACKAGE="$PWD/$package" SORVOCDPLAYER_DEMO_PACKAGE="$PWD/$demo" ctest --test-dir build --output-on-failure --no-tests=error \
  -R '^PackageTest\.'
