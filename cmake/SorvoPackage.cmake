# A Debian package of the installed program: `cpack --config build/CPackConfig.cmake` (or
# scripts/package.sh, which also checks it with lintian). It holds what `cmake --install` puts
# under /usr, the Debian copyright file and changelog in place of the licence text (Debian keeps
# that in /usr/share/common-licenses), and depends on the packages of the libraries the programs
# link (dpkg-shlibdeps). The desktop's caches of entries, icons and AppStream data are refreshed
# by the triggers of the packages that own them, as for every Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorvocdplayer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Sorvo Software <packages@sorvosoftware.ru>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "audio CD player with a Russian interface")
# The long description under the summary; CPack indents its lines as the control file asks.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A small desktop player for audio CDs and disc images.
It plays the disc in a CD drive or a CUE, TOC or NRG image digitally through
the sound card, shows the current track's title, number, length and time, and
plays the disc in its own order, a shuffled order, continuously or in intro
mode. For every disc it keeps a description and a play order, can write a
one-line now-playing file, answers the desktop's media keys (MPRIS) and is
offered by the desktop for audio CDs. Its interface is in Russian.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://sorvosoftware.ru/cdplayer")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces the windows ask for by name, in metric-compatible form, and the toolkit's own Russian
# texts (file chooser, font dialog, context menus), without which they are English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-translations-l10n")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)

# The copyright file and the changelog Debian's policy asks of every package.
set(SORVO_DEBIAN_DIR ${CMAKE_SOURCE_DIR}/resources/debian)
set(SORVO_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${SORVO_DEBIAN_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
  COMMAND gzip -9 -n -c ${SORVO_DEBIAN_DIR}/changelog > ${SORVO_DEBIAN_CHANGELOG}
  DEPENDS ${SORVO_DEBIAN_DIR}/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(debian_changelog DEPENDS ${SORVO_DEBIAN_CHANGELOG})
add_dependencies(sorvocdplayer debian_changelog)
install(FILES ${SORVO_DEBIAN_DIR}/copyright ${SORVO_DEBIAN_CHANGELOG}
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Debian EXCLUDE_FROM_ALL)
# What lintian reports that is no fault of the package, each with its reason.
install(FILES ${SORVO_DEBIAN_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME sorvocdplayer COMPONENT Debian EXCLUDE_FROM_ALL)
# The program's own component and Debian's files; the licence text (component Licence) stays out.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/;${CMAKE_BINARY_DIR};${PROJECT_NAME};Debian;/")

# CPack adds maintainer scripts that call ldconfig whenever a shared object lies in /usr/lib or a
# folder of it, also for the private modules in /usr/lib/sorvocdplayer that ldconfig never reads;
# the package is made again without them.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/SorvoPackageWithoutLdconfig.cmake)

include(CPack)
