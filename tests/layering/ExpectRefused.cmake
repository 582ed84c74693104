# cmake -DBUILD=dir -DTARGET=t -DHEADER=h -P ExpectRefused.cmake: builds TARGET
# and passes only when the build fails because HEADER cannot be found.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGET}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(APPEND out "${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "${TARGET} compiled: the layering lets it include ${HEADER}")
endif()
string(FIND "${out}" "${HEADER}" at)
if(at EQUAL -1 OR NOT out MATCHES "No such file|file not found")
  message(FATAL_ERROR "${TARGET} failed for another reason than not finding ${HEADER}:\n${out}")
endif()
message(STATUS "${TARGET}: ${HEADER} is out of reach, as it should be")
