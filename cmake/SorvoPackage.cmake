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
# Each package's summary and long description; CPack indents the lines as the control file asks.
# (CPACK_PACKAGE_DESCRIPTION_SUMMARY would head both packages' descriptions alike.)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "audio CD player with a Russian interface
A small desktop player for audio CDs and disc images.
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
install(FILES ${SORVO_DEBIAN_DIR}/copyright ${SORVO_DEBIAN_CHANGELOG}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sorvocdplayer-demodisc COMPONENT DemoDebian
  EXCLUDE_FROM_ALL)
# What lintian reports that is no fault of the package, each with its reason.
install(FILES ${SORVO_DEBIAN_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME sorvocdplayer COMPONENT Debian EXCLUDE_FROM_ALL)
# Two packages: the program with Debian's files, and the demo disc's 23 MB of sound with its own
# copy of them, which a user without a CD drive may add (the program suggests it). The licence
# text (component Licence) stays out of both.
set(CPACK_COMPONENTS_ALL Unspecified Debian Demo DemoDebian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME sorvocdplayer)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SUGGESTS sorvocdplayer-demodisc)
set(CPACK_DEBIAN_DEMO_PACKAGE_NAME sorvocdplayer-demodisc)
set(CPACK_DEBIAN_DEMO_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DEMO_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEMO_PACKAGE_ENHANCES sorvocdplayer)
set(CPACK_DEBIAN_DEMO_PACKAGE_RECOMMENDS "")
set(CPACK_DEBIAN_DEMO_DESCRIPTION "demo disc for the Sorvo CD-Player audio CD player
A disc image of a few short pieces of music, made for the player, with its
description (artist, album and titles). The player offers it as drive D:
on a machine without a CD drive, so that it can be tried at once.")

# CPack adds maintainer scripts that call ldconfig whenever a shared object lies in /usr/lib or a
# folder of it, also for the private modules in /usr/lib/sorvocdplayer that ldconfig never reads;
# the package is made again without them.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/SorvoPackageWithoutLdconfig.cmake)

include(CPack)
cpack_add_component_group(program)
cpack_add_component_group(demo)
cpack_add_component(Unspecified GROUP program)
cpack_add_component(Debian GROUP program)
cpack_add_component(Demo GROUP demo)
cpack_add_component(DemoDebian GROUP demo)
