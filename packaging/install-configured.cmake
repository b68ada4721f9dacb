# Runs while installing: writes the launchers and the manual pages with the installed folders in
# them, and installs them (honouring DESTDIR). Set before: DRAVIK_TEMPLATES, DRAVIK_STAGING and
# the folders DRAVIK_DATA_DIR, DRAVIK_PROGRAM_DIR, DRAVIK_BIN_DIR, DRAVIK_MAN_DIR as GNUInstallDirs
# gives them (relative to the prefix, or absolute).
foreach(kind DATA PROGRAM BIN MAN)
  if(IS_ABSOLUTE "${DRAVIK_${kind}_DIR}")
    set(${kind}_DIR "${DRAVIK_${kind}_DIR}")
  else()
    set(${kind}_DIR "${CMAKE_INSTALL_PREFIX}/${DRAVIK_${kind}_DIR}")
  endif()
endforeach()

# In the shell scripts the folders stand between single quotes; a quote in a folder name is
# closed, escaped and reopened, so no folder name can change what the script does.
foreach(kind DATA PROGRAM)
  string(REPLACE "'" "'\\''" ${kind}_DIR_SHELL "${${kind}_DIR}")
  # In the manual pages a backslash and a minus are written as roff wants them.
  string(REPLACE "\\" "\\e" ${kind}_DIR_ROFF "${${kind}_DIR}")
  string(REPLACE "-" "\\-" ${kind}_DIR_ROFF "${${kind}_DIR_ROFF}")
endforeach()

set(DATA_DIR "${DATA_DIR_SHELL}")
set(PROGRAM_DIR "${PROGRAM_DIR_SHELL}")
configure_file("${DRAVIK_TEMPLATES}/dravik.in" "${DRAVIK_STAGING}/dravik" @ONLY)
configure_file("${DRAVIK_TEMPLATES}/mapc.in" "${DRAVIK_STAGING}/mapc" @ONLY)
configure_file("${DRAVIK_TEMPLATES}/dravik.6.in" "${DRAVIK_STAGING}/dravik.6" @ONLY)
configure_file("${DRAVIK_TEMPLATES}/mapc.1.in" "${DRAVIK_STAGING}/mapc.1" @ONLY)

file(INSTALL "${DRAVIK_STAGING}/dravik" "${DRAVIK_STAGING}/mapc" DESTINATION "${BIN_DIR}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(INSTALL "${DRAVIK_STAGING}/dravik.6" DESTINATION "${MAN_DIR}/man6")
file(INSTALL "${DRAVIK_STAGING}/mapc.1" DESTINATION "${MAN_DIR}/man1")
