# brelk_embed_text(<target> <symbol> <file>)
# Turns a text data file into a C++ source that defines
#   extern const char <symbol>[];   (the file's whole text, NUL-terminated)
# so that data stays readable text in the repository and is parsed by the code
# that uses it. The generated source is rebuilt whenever the file changes.
function(brelk_embed_text target symbol file)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded_${symbol}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSYMBOL=${symbol}
            -P "${PROJECT_SOURCE_DIR}/cmake/embed_text_run.cmake"
    DEPENDS "${file}" "${PROJECT_SOURCE_DIR}/cmake/embed_text_run.cmake"
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()
