# Part of `cmake --install`: writes the menu entry with the installed program's full path and then
# brings the desktop's caches of entries and icons up to date, so that the desktop lists the player
# and offers it for audio CDs at once. Under DESTDIR (a package being built) the caches are left to
# the package's own triggers on the target machine.

foreach(folder BINDIR DATADIR)
  if(IS_ABSOLUTE "${SORVO_INSTALL_${folder}}")
    set(installed_${folder} "${SORVO_INSTALL_${folder}}")
  else()
    set(installed_${folder} "${CMAKE_INSTALL_PREFIX}/${SORVO_INSTALL_${folder}}")
  endif()
endforeach()
set(program "${installed_BINDIR}/sorvocdplayer")
if(program MATCHES "[\r\n]")
  message(FATAL_ERROR "The desktop entry cannot name a program whose path holds a line break: "
                      "install under another prefix.")
endif()

# The Exec key quotes an argument with reserved characters, escaping ", `, $ and \ inside the
# quotes, and doubles %; a value's own escapes then double every backslash.
set(exec "${program}")
string(REPLACE "%" "%%" exec "${exec}")
if(exec MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\\" "\\\\" tryExec "${program}")

file(READ "${SORVO_DESKTOP_ENTRY_SOURCE}" entry)
string(REPLACE "\nExec=sorvocdplayer " "\nExec=${exec} " entry "${entry}")
string(REPLACE "\nTryExec=sorvocdplayer\n" "\nTryExec=${tryExec}\n" entry "${entry}")
string(FIND "${entry}" "\nExec=${exec} " execAt)
string(FIND "${entry}" "\nTryExec=${tryExec}\n" tryExecAt)
if(execAt EQUAL -1 OR tryExecAt EQUAL -1)
  message(FATAL_ERROR "${SORVO_DESKTOP_ENTRY_SOURCE} has no Exec and TryExec lines to complete")
endif()
# Installs of one build folder may run at the same time (into other prefixes): each completes
# its entry in a scratch folder of its own, so that none installs another's half-written file.
string(RANDOM LENGTH 16 scratchName)
set(scratch "${SORVO_INSTALL_SCRATCH}/${scratchName}")
file(MAKE_DIRECTORY "${scratch}")
file(WRITE "${scratch}/sorvocdplayer.desktop" "${entry}")
file(INSTALL DESTINATION "${installed_DATADIR}/applications" TYPE FILE
  FILES "${scratch}/sorvocdplayer.desktop")
file(REMOVE_RECURSE "${scratch}")

if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
# The MIME types of the entries (audio CDs among them) are read from mimeinfo.cache.
find_program(SORVO_UPDATE_DESKTOP_DATABASE update-desktop-database)
if(SORVO_UPDATE_DESKTOP_DATABASE)
  execute_process(COMMAND "${SORVO_UPDATE_DESKTOP_DATABASE}" -q "${installed_DATADIR}/applications"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(WARNING "update-desktop-database failed (${result}): the desktop offers the player "
                    "for audio CDs only after its next refresh of the entries.")
  endif()
else()
  message(STATUS "update-desktop-database is not installed (package desktop-file-utils): the "
                 "desktop offers the player for audio CDs only after its next refresh.")
endif()
# An icon cache hides icons it does not list; one that exists is brought up to date. None is made
# where there was none, since that would hide the icons of programs installed later.
set(icons "${installed_DATADIR}/icons/hicolor")
find_program(SORVO_UPDATE_ICON_CACHE gtk-update-icon-cache)
if(EXISTS "${icons}/icon-theme.cache" AND SORVO_UPDATE_ICON_CACHE)
  execute_process(COMMAND "${SORVO_UPDATE_ICON_CACHE}" -q -t -f "${icons}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(WARNING "gtk-update-icon-cache failed (${result}) for ${icons}.")
  endif()
endif()
