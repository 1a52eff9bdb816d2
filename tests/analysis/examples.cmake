# prospex-check on each bundled example: its verdict and exit status.
if(TARGET prospex-check)
  function(check_example name status pattern)
    add_test(NAME prospex_check_${name}
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run_check.sh ${status} ${pattern} $<TARGET_FILE:prospex-check>
                     -C ${PROJECT_SOURCE_DIR}/examples ${ARGN})
  endfunction()
  check_example(reqack 0 "verdict: no deadlock or unspecified reception" reqack)
  check_example(connect 1 "deadlocks: 1, unspecified receptions: 1" connect)
  check_example(window 0 "exploration: complete" window)
  check_example(window_depth 3 "stopped at the depth limit" -n 4 window)
  check_example(window_overflow 3 "channel overflow" -b 3 -w 3 window)
  check_example(window_table 3 "the state table is full" --max-states 10 window)
  check_example(connect_json 1 "\"exit_status\": 1$" --json connect)
  check_example(connect_depth 1 "error states found [(]exploration incomplete[)]" -n 5 connect)
endif()
