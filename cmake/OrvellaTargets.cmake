# One function per kind of target, so every target gets the same flags.

function(orvella_set_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wshadow -Wsuggest-override -Wnon-virtual-dtor)
    if(ORVELLA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Sources of one package folder (and the folders below it), found again whenever a file is added.
function(orvella_collect_sources out_var)
    set(found "")
    foreach(folder IN LISTS ARGN)
        file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS
            "${folder}/*.cpp" "${folder}/*.h")
        list(APPEND found ${folder_sources})
    endforeach()
    set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# A test executable for one top-level package: its tests, the shared test kit and GoogleTest.
function(orvella_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    orvella_set_warnings(${name})
    target_link_libraries(${name} PRIVATE orvella_test_support orvella GTest::gtest GTest::gmock)
    target_precompile_headers(${name} REUSE_FROM orvella)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
