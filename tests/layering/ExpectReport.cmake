# Runs the layering check on a tree and passes only when the check fails with exactly the expected
# report. Arguments: PROGRAM, ROOT, HEADERS (the widget header list), EXPECTED (the report file),
# FLAGS (the check's options, may be empty).
execute_process(
    COMMAND "${PROGRAM}" "${ROOT}" "${HEADERS}" ${FLAGS}
    RESULT_VARIABLE code
    OUTPUT_VARIABLE report
    ERROR_VARIABLE errors)
file(READ "${EXPECTED}" expected)
if(NOT code EQUAL 1)
    message(FATAL_ERROR "The check ended with ${code}, not 1.\n${errors}${report}")
endif()
if(NOT report STREQUAL expected)
    message(FATAL_ERROR "The report differs.\nGot:\n${report}\nExpected:\n${expected}")
endif()
