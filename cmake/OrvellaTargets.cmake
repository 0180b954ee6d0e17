# One function per kind of target, so every target gets the same flags.

# Files of one unity batch; a file that cannot join one says why beside SKIP_UNITY_BUILD_INCLUSION.
set(ORVELLA_UNITY_BATCH_SIZE 12)

# The sanitizers reach every object and every link: the address sanitizer's runtime must be the
# first library a program loads, so the launcher that opens a sanitized library is sanitized too.
# GCC leaves float-cast-overflow out of "undefined" (a double too large for its integer), so it is
# named on its own.
function(orvella_set_sanitizers target)
    if(ORVELLA_SANITIZE)
        set(flags -fsanitize=address,undefined,float-cast-overflow
            -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
        target_compile_options(${target} PRIVATE ${flags})
        target_link_options(${target} PRIVATE ${flags})
    endif()
endfunction()

# Every target of the tree passes through here, so its compiler checks include the sanitizers.
function(orvella_set_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wshadow -Wsuggest-override -Wnon-virtual-dtor)
    if(ORVELLA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    orvella_set_sanitizers(${target})
endfunction()

function(orvella_set_unity_build target)
    set_target_properties(${target} PROPERTIES
        UNITY_BUILD ${ORVELLA_UNITY_BUILD}
        UNITY_BUILD_BATCH_SIZE ${ORVELLA_UNITY_BATCH_SIZE})
endfunction()

# Sources of the given folders and the folders below them, found again whenever a file is added.
# WITHOUT_VIEWS leaves out every ui/ folder below them: those hold the windows of a subsystem, which
# sit a level higher than its documents.
function(orvella_collect_sources out_var)
    cmake_parse_arguments(ARG "WITHOUT_VIEWS" "" "" ${ARGN})
    set(found "")
    foreach(folder IN LISTS ARG_UNPARSED_ARGUMENTS)
        file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS
            "${folder}/*.cpp" "${folder}/*.h")
        list(APPEND found ${folder_sources})
    endforeach()
    if(ARG_WITHOUT_VIEWS)
        list(FILTER found EXCLUDE REGEX "/ui/")
    endif()
    set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# The objects of one level of the library: built with the widget library only from the framework
# level up. A level whose flags equal a lower one's reuses that level's precompiled header.
function(orvella_add_level name)
    cmake_parse_arguments(ARG "" "PCH;PCH_FROM" "SOURCES;LINK" ${ARGN})
    add_library(${name} OBJECT ${ARG_SOURCES})
    orvella_set_warnings(${name})
    orvella_set_unity_build(${name})
    target_link_libraries(${name} PUBLIC orvella_headers ${ARG_LINK})
    if(ARG_PCH_FROM)
        target_precompile_headers(${name} REUSE_FROM ${ARG_PCH_FROM})
    else()
        target_precompile_headers(${name} PRIVATE "${ARG_PCH}")
    endif()
endfunction()

# A test executable for one level: its tests, the test kit and GoogleTest. The tests' own code is
# compiled without optimisation, which halves its compile time; the library code they call stays
# optimised. Their precompiled header is their own (PCH) or another test executable's (PCH_FROM).
function(orvella_add_test name)
    cmake_parse_arguments(ARG "" "PCH;PCH_FROM" "SOURCES;LINK" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    orvella_set_warnings(${name})
    orvella_set_unity_build(${name})
    target_compile_options(${name} PRIVATE -O0)
    target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
    if(ARG_PCH_FROM)
        target_precompile_headers(${name} REUSE_FROM ${ARG_PCH_FROM})
    else()
        target_precompile_headers(${name} PRIVATE "${ARG_PCH}")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
