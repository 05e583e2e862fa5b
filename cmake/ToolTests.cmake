# Tests that drive programs from outside the build (xvfb-run, groff, ...).
#
#   qel_add_tool_test(NAME name NEEDS program... COMMAND command arg...
#                     [PROPERTIES property value...])
#
# Each program in NEEDS is looked up on the PATH; in COMMAND, a word equal to
# one of them is replaced by its full path (COMMAND is a CMake list, so its
# words cannot hold a ';'). When one is not installed the test is registered
# all the same, as a test that fails naming what is missing: a check never
# drops out of the suite silently. The programs are looked up again at every
# configure (./test configures every time), so installing them is enough to
# bring the real test back.

set(QEL_MISSING_TOOL_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/missing-tool-test.cmake")

function(qel_add_tool_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "NEEDS;COMMAND;PROPERTIES")
    set(missing)
    foreach(tool IN LISTS arg_NEEDS)
        string(MAKE_C_IDENTIFIER "QEL_TOOL_${tool}" variable)
        find_program(${variable} ${tool})
        if(${variable})
            list(TRANSFORM arg_COMMAND REPLACE "^${tool}$" "${${variable}}")
        else()
            list(APPEND missing ${tool})
        endif()
    endforeach()
    if(missing)
        list(JOIN missing ", " missing_text)
        message(WARNING "${missing_text} not installed: the test ${arg_NAME} fails until it is "
                        "(scripts/install-deps installs it)")
        add_test(NAME ${arg_NAME}
                 COMMAND ${CMAKE_COMMAND} -DTEST=${arg_NAME} -DMISSING=${missing_text}
                         -P ${QEL_MISSING_TOOL_SCRIPT})
    else()
        add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
    endif()
    if(arg_PROPERTIES)
        set_tests_properties(${arg_NAME} PROPERTIES ${arg_PROPERTIES})
    endif()
endfunction()
