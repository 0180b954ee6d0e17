# Writes the launcher file's defaults to LAUNCHER_FILE unless a file is already there, so that a
# memory limit the user chose survives every rebuild.
if(NOT EXISTS "${LAUNCHER_FILE}")
    file(WRITE "${LAUNCHER_FILE}"
        "# Photaria v5 launcher settings: -Xmx<megabytes>M is the program's memory limit.\n"
        "lax.runtime.options.additional=-Xmx512M\n"
        "lax.command.line.args=\n")
endif()
