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
    elseif(ORVELLA_SANITIZE_THREAD)
        target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=thread)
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

# The settings store's header, which about forty files include (those that read or change its
# lists or its password store, and its own tests). The sources that include it, directly or
# through a header of the tree, come last in their target, so that they fill unity batches of
# their own: a change to it recompiles those batches and leaves the others alone. A file that
# starts to include it stays in its batch until the next configure, which is slower but still
# correct.
set(ORVELLA_OFTEN_CHANGED_HEADER "base/settings/SystemPreferences.h")

# The regular expression of an include of the often changed header or of a header that includes it.
function(orvella_find_changing_includes out_var)
    file(GLOB_RECURSE headers "${PROJECT_SOURCE_DIR}/src/*.h" "${PROJECT_SOURCE_DIR}/tests/*.h")
    set(names "")
    set(found "${ORVELLA_OFTEN_CHANGED_HEADER}")
    while(found)
        list(APPEND names ${found})
        list(TRANSFORM found REPLACE "([.+])" "\\\\\\1")
        list(JOIN found "|" alternatives)
        set(found "")
        set(rest "")
        foreach(header IN LISTS headers)
            file(STRINGS "${header}" hits LIMIT_COUNT 1 REGEX "#include \"(${alternatives})\"")
            if(hits)
                # Included as the path below tests/ or src/.
                file(RELATIVE_PATH name "${PROJECT_SOURCE_DIR}/tests" "${header}")
                if(name MATCHES "^\\.\\./src/")
                    file(RELATIVE_PATH name "${PROJECT_SOURCE_DIR}/src" "${header}")
                endif()
                list(APPEND found "${name}")
            else()
                list(APPEND rest "${header}")
            endif()
        endforeach()
        set(headers ${rest})
    endwhile()
    list(TRANSFORM names REPLACE "([.+])" "\\\\\\1")
    list(JOIN names "|" alternatives)
    set(${out_var} "#include \"(${alternatives})\"" PARENT_SCOPE)
endfunction()
orvella_find_changing_includes(ORVELLA_CHANGING_INCLUDES)

function(orvella_order_for_unity out_var)
    set(steady "")
    set(changing "")
    foreach(source IN LISTS ARGN)
        set(hits "")
        if(source MATCHES "\\.cpp$")
            get_filename_component(path "${source}" ABSOLUTE)
            file(STRINGS "${path}" hits LIMIT_COUNT 1 REGEX "${ORVELLA_CHANGING_INCLUDES}")
        endif()
        if(hits)
            list(APPEND changing "${source}")
        else()
            list(APPEND steady "${source}")
        endif()
    endforeach()
    set(${out_var} ${steady} ${changing} PARENT_SCOPE)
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
    cmake_parse_arguments(ARG "RUNS_WEB_ENGINE" "PCH;PCH_FROM" "SOURCES;LINK" ${ARGN})
    orvella_order_for_unity(sources ${ARG_SOURCES})
    add_library(${name} OBJECT ${sources})
    orvella_set_warnings(${name})
    orvella_set_unity_build(${name})
    # Line tables and function names only: enough for backtraces and the sanitizers' reports, and
    # a quarter less compile time than the full debug information of optimised code, whose local
    # variables are mostly gone anyway. The tests' unoptimised code keeps it whole.
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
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
# Every case carries the executable's tier as its CTest label (LABEL), so `ctest -L <tier>` runs
# that tier alone.
function(orvella_add_test name)
    cmake_parse_arguments(ARG "RUNS_WEB_ENGINE" "PCH;PCH_FROM;LABEL" "SOURCES;LINK" ${ARGN})
    if(NOT ARG_LABEL)
        message(FATAL_ERROR "orvella_add_test(${name}) names no LABEL")
    endif()
    orvella_order_for_unity(sources ${ARG_SOURCES})
    add_executable(${name} ${sources})
    orvella_set_warnings(${name})
    orvella_set_unity_build(${name})
    target_compile_options(${name} PRIVATE -O0)
    target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
    if(ARG_PCH_FROM)
        target_precompile_headers(${name} REUSE_FROM ${ARG_PCH_FROM})
    else()
        target_precompile_headers(${name} PRIVATE "${ARG_PCH}")
    endif()
    set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${ARG_LABEL})
    if(ARG_RUNS_WEB_ENGINE AND ORVELLA_SANITIZE)
        # The engine's own code deletes through mismatched types; scripts/sanitize says why only
        # this flag can spare it.
        list(APPEND properties ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ${properties})
endfunction()
