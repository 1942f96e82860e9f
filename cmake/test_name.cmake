# brelk_test_name(OUT NAME SEPARATOR): NAME's words, split at SEPARATOR, each
# with a capital first letter and run together (level_script -> LevelScript),
# the form the suite's test names take.
function(brelk_test_name out name separator)
  string(REPLACE "${separator}" ";" words "${name}")
  set(joined "")
  foreach(word IN LISTS words)
    string(SUBSTRING ${word} 0 1 first)
    string(TOUPPER ${first} first)
    string(SUBSTRING ${word} 1 -1 rest)
    string(APPEND joined ${first}${rest})
  endforeach()
  set(${out} ${joined} PARENT_SCOPE)
endfunction()
