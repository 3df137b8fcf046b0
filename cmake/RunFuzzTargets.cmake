# Runs each fuzz target for SECONDS on its corpus, so that none of them rots.
# RUNS: "program|corpus folder" pairs separated by commas; SCRATCH: a folder
# for what the runs find, since libFuzzer adds new inputs to the first folder
# it is given and the committed corpus is only to be read.
string(REPLACE "," ";" runs "${RUNS}")
foreach(run IN LISTS runs)
  string(REPLACE "|" ";" parts "${run}")
  list(GET parts 0 program)
  list(GET parts 1 corpus)
  get_filename_component(name "${program}" NAME)
  set(found "${SCRATCH}/${name}")
  file(REMOVE_RECURSE "${found}")
  file(MAKE_DIRECTORY "${found}")
  execute_process(COMMAND "${program}" -max_total_time=${SECONDS} "${found}" "${corpus}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name} failed on ${corpus} (${result}):\n${output}")
  endif()
  message(STATUS "${name}: ran ${SECONDS} s on ${corpus}")
endforeach()
