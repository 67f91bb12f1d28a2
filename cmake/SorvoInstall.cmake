# `cmake --install build --prefix P`: the program in P/bin, its window program and image probe in
# P/<libdir>/sorvocdplayer, the files it looks for in P/share/sorvocdplayer (help file, demo disc
# and its description), the licence in P/share/doc/sorvocdplayer, its manual page in P/share/man,
# and what the desktop needs to
# list and start it: the desktop entry, the icon in the hicolor theme and the AppStream
# description. The desktop's caches of entries and icons are brought up to date afterwards.
include(GNUInstallDirs)

set(SORVO_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/resources/desktop)

# 37 MB of the window program are debug information that no user of an installed copy reads.
option(SORVO_INSTALL_STRIPPED "Strip the installed programs" ON)
if(SORVO_INSTALL_STRIPPED)
  install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
endif()

install(TARGETS sorvocdplayer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS sorvocdplayer_window sorvocdplayer_pulse sorvocdplayer_lookup sorvocdplayer_probe
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/sorvocdplayer
  RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/sorvocdplayer)
install(FILES ${CMAKE_BINARY_DIR}/sorvocdplayer.hlp DESTINATION ${CMAKE_INSTALL_DATADIR}/sorvocdplayer)
# The demo disc, with its description as it comes with the disc (the build folder's copy may hold
# the developer's own edits): 23 MB of sound in a component of its own, which the Debian package
# ships as a package of its own.
install(FILES ${CMAKE_BINARY_DIR}/demodisc.cue ${CMAKE_BINARY_DIR}/demodisc.bin
  DESTINATION ${CMAKE_INSTALL_DATADIR}/sorvocdplayer COMPONENT Demo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/demodisc-description/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/sorvocdplayer COMPONENT Demo)
install(FILES ${CMAKE_SOURCE_DIR}/COPYING DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Licence)
install(FILES ${SORVO_DESKTOP_DIR}/sorvocdplayer.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${SORVO_DESKTOP_DIR}/ru.sorvosoftware.sorvocdplayer.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual pages, in English and in Russian, compressed as Debian ships them.
set(SORVO_MAN_BUILD_DIR ${CMAKE_BINARY_DIR}/man)
set(SORVO_MAN_PAGES ${SORVO_MAN_BUILD_DIR}/sorvocdplayer.1.gz ${SORVO_MAN_BUILD_DIR}/ru/sorvocdplayer.1.gz)
add_custom_command(OUTPUT ${SORVO_MAN_PAGES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SORVO_MAN_BUILD_DIR}/ru
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/man/sorvocdplayer.1
    ${SORVO_MAN_BUILD_DIR}/sorvocdplayer.1
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/man/sorvocdplayer.ru.1
    ${SORVO_MAN_BUILD_DIR}/ru/sorvocdplayer.1
  COMMAND gzip -9nf ${SORVO_MAN_BUILD_DIR}/sorvocdplayer.1 ${SORVO_MAN_BUILD_DIR}/ru/sorvocdplayer.1
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/man/sorvocdplayer.1
    ${CMAKE_SOURCE_DIR}/resources/man/sorvocdplayer.ru.1
  VERBATIM)
add_custom_target(sorvo_manpages ALL DEPENDS ${SORVO_MAN_PAGES})
add_dependencies(sorvocdplayer sorvo_manpages)
install(FILES ${SORVO_MAN_BUILD_DIR}/sorvocdplayer.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${SORVO_MAN_BUILD_DIR}/ru/sorvocdplayer.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)

# The menu entry names the installed program by its full path, known only when installing
# (`--prefix` may change it): a first install into ~/.local/bin is not on the PATH of the session
# that was running then, and the desktop would reject the entry until the next login.
install(CODE "
  set(SORVO_DESKTOP_ENTRY_SOURCE \"${SORVO_DESKTOP_DIR}/sorvocdplayer.desktop\")
  set(SORVO_INSTALL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(SORVO_INSTALL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(SORVO_INSTALL_SCRATCH \"${CMAKE_BINARY_DIR}/installed-entry\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/SorvoInstallDesktop.cmake)
