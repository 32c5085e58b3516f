# Run by `cmake --install` (and by cpack): writes the menu entry with the
# program's full path in Exec and TryExec, so that it works wherever the
# program was installed, also in a bin folder that is not on PATH. An install
# without DESTDIR is a live one: the folder's MIME cache is rebuilt then, so
# "Open with" offers the program at once. (Staged installs, the Debian package
# among them, leave that to the package manager: desktop-file-utils rebuilds
# the cache of /usr/share/applications when a package puts an entry there.)
#
# Expects SNIMORA_ENTRY_TEMPLATE (the entry with the program's bare name),
# SNIMORA_BINDIR and SNIMORA_DATADIR (as GNUInstallDirs gives them).

function(snimora_install_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

snimora_install_path(bindir "${SNIMORA_BINDIR}")
snimora_install_path(datadir "${SNIMORA_DATADIR}")
set(program "${bindir}/snimora-nahravac")
set(applications "$ENV{DESTDIR}${datadir}/applications")
set(entry "${applications}/snimora-nahravac.desktop")

file(READ "${SNIMORA_ENTRY_TEMPLATE}" text)
set(bare_exec "\nExec=snimora-nahravac %F\n")
set(bare_try "\nTryExec=snimora-nahravac\n")
string(FIND "${text}" "${bare_exec}" exec_at)
string(FIND "${text}" "${bare_try}" try_at)
if(exec_at EQUAL -1 OR try_at EQUAL -1)
  message(FATAL_ERROR "${SNIMORA_ENTRY_TEMPLATE} has no Exec or TryExec line to complete")
endif()

# The same rules as the entries the program writes itself: no equals sign or
# control character in the path; in Exec one quoted argument when it holds a
# character the command line reserves, with ", `, $ and \ escaped and % doubled;
# then the escapes of a string value (\ doubled) on both keys.
string(ASCII 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 127
       control)
if(program MATCHES "[=${control}]")
  message(WARNING "The program's path ${program} cannot stand in a desktop entry: "
                  "its menu entry names it without a folder and works when it is on PATH.")
  set(exec_value "snimora-nahravac")
  set(try_value "snimora-nahravac")
else()
  set(quoted "${program}")
  foreach(special "\\" "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" quoted "${quoted}")
  endforeach()
  string(REPLACE "%" "%%" quoted "${quoted}")
  if(program MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
    set(quoted "\"${quoted}\"")
  endif()
  string(REPLACE "\\" "\\\\" exec_value "${quoted}")
  string(REPLACE "\\" "\\\\" try_value "${program}")
endif()
string(REPLACE "${bare_exec}" "\nExec=${exec_value} %F\n" text "${text}")
string(REPLACE "${bare_try}" "\nTryExec=${try_value}\n" text "${text}")

message(STATUS "Installing: ${entry}")
file(MAKE_DIRECTORY "${applications}")
file(WRITE "${entry}" "${text}")
file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")

if("$ENV{DESTDIR}" STREQUAL "")
  find_program(update_desktop_database update-desktop-database)
  if(update_desktop_database)
    message(STATUS "Refreshing the MIME cache of ${applications}")
    execute_process(COMMAND "${update_desktop_database}" -q "${applications}"
                    RESULT_VARIABLE refreshed)
    if(NOT refreshed EQUAL 0)
      message(WARNING "update-desktop-database ${applications} failed (${refreshed}): "
                      "\"Open with\" may not offer the program until it runs.")
    endif()
  else()
    message(STATUS "update-desktop-database (desktop-file-utils) is not installed: "
                   "\"Open with\" offers the program once it has run on ${applications}.")
  endif()
endif()
