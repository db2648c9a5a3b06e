# Lays a program into the installer's payload without its debug information:
#   cmake -DSTRIP=<strip> -DPROGRAM=<built program> -DDESTINATION=<payload file> -P stripprogram.cmake
# The build tree keeps the program as it was built, for debugging. Any
# failure fails the build with the program's name and strip's reason.
foreach(variable STRIP PROGRAM DESTINATION)
  if(NOT ${variable})
    message(FATAL_ERROR "stripprogram.cmake: ${variable} is not set")
  endif()
endforeach()
file(COPY_FILE "${PROGRAM}" "${DESTINATION}" RESULT copied)
if(NOT copied STREQUAL "0")
  message(FATAL_ERROR "Cannot copy ${PROGRAM} into the installer's payload: ${copied}")
endif()
execute_process(COMMAND "${STRIP}" --strip-debug "${DESTINATION}"
  RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_VARIABLE output)
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "Cannot strip the debug information from ${PROGRAM} for the installer's payload "
                      "(${STRIP} --strip-debug): ${result} ${error}${output}")
endif()
