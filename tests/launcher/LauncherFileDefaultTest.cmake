# The build writes the launcher file's defaults where none is, and never over an existing file.
# Run with -DWRITER=<the build's script> -DWORK=<an empty scratch folder>.
set(file "${WORK}/Photaria v5.lax")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(LAUNCHER_FILE "${file}")
include("${WRITER}")
file(READ "${file}" written)
string(REGEX REPLACE "^#[^\n]*\n" "" settings "${written}")
if(NOT written MATCHES "^#" OR NOT settings STREQUAL "lax.runtime.options.additional=-Xmx512M\nlax.command.line.args=\n")
    message(FATAL_ERROR "the default launcher file reads:\n${written}")
endif()

set(chosen "lax.runtime.options.additional=-Xmx800M\nlax.command.line.args=--studio\n")
file(WRITE "${file}" "${chosen}")
include("${WRITER}")
file(READ "${file}" kept)
if(NOT kept STREQUAL chosen)
    message(FATAL_ERROR "a rebuild replaced the launcher file with:\n${kept}")
endif()
file(REMOVE_RECURSE "${WORK}")
