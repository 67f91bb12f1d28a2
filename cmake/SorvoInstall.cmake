# `cmake --install build --prefix P`: the program in P/bin, its window program in
# P/<libdir>/sorvocdplayer, the files it looks for beside itself
# (help file, demo disc) in P/share/sorvocdplayer, and what the desktop needs to list and start
# it: the desktop entry, the icon in the hicolor theme and the AppStream description.
include(GNUInstallDirs)

set(SORVO_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/resources/desktop)

install(TARGETS sorvocdplayer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS sorvocdplayer_window LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/sorvocdplayer)
install(FILES ${CMAKE_BINARY_DIR}/sorvocdplayer.hlp
  ${CMAKE_BINARY_DIR}/demodisc.cue ${CMAKE_BINARY_DIR}/demodisc.bin
  DESTINATION ${CMAKE_INSTALL_DATADIR}/sorvocdplayer)
install(FILES ${SORVO_DESKTOP_DIR}/sorvocdplayer.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SORVO_DESKTOP_DIR}/sorvocdplayer.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${SORVO_DESKTOP_DIR}/ru.sorvosoftware.sorvocdplayer.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
