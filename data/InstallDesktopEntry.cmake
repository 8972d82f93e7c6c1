# Run at install time: writes the desktop entry with the Exec line naming the executable where this
# installation puts it, so that an install with another --prefix still starts the right program.
# Expects PELLORY_ENTRY_TEMPLATE, PELLORY_BINDIR and PELLORY_DATADIR (relative to the prefix).
set(PELLORY_EXEC "\"${CMAKE_INSTALL_PREFIX}/${PELLORY_BINDIR}/pellory\"")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${PELLORY_DATADIR}/applications/pellory.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${PELLORY_ENTRY_TEMPLATE}" "${entry}" @ONLY)
