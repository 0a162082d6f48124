# Runs one fuzzer briefly over a fresh copy of its seed corpus, so that the
# committed seeds are never changed. Arguments: FUZZER, SEEDS, WORK, SECONDS,
# MAX_LEN, and DICT when the fuzzer has a dictionary. Fails when the fuzzer
# reports a crash, leak, timeout or broken invariant; the input that did it is
# left in WORK/artifacts.
foreach(arg FUZZER SEEDS WORK SECONDS MAX_LEN)
  if(NOT DEFINED ${arg})
    message(FATAL_ERROR "run_fuzzer.cmake: ${arg} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/corpus" "${WORK}/artifacts")
file(GLOB seeds "${SEEDS}/*")
if(seeds)
  file(COPY ${seeds} DESTINATION "${WORK}/corpus")
endif()

set(dict_option)
if(DICT)
  set(dict_option -dict=${DICT})
endif()

execute_process(
  COMMAND "${FUZZER}" "${WORK}/corpus"
    -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -max_len=${MAX_LEN}
    -print_final_stats=1 -artifact_prefix=${WORK}/artifacts/ ${dict_option}
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); see ${WORK}/artifacts")
endif()
