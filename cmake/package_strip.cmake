# Run by CPack on the package's staging tree before packing
# (CPACK_PRE_BUILD_SCRIPTS): strips the program as Debian's own packaging
# tools do, debugging symbols and the compiler's .comment and .note notes.
file(GLOB_RECURSE programs LIST_DIRECTORIES false
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/games/*")
foreach(program ${programs})
  execute_process(COMMAND "${CPACK_BRELK_STRIP}" --remove-section=.comment --remove-section=.note --strip-unneeded
                          "${program}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot strip ${program}")
  endif()
endforeach()
