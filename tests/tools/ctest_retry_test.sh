#!/bin/bash
# ctest_retry_test.sh CTEST_RETRY SCRATCH_DIR
# tools/ctest-retry on small ctest projects of its own: a test that passes only on its retry is
# listed as flaky with its first failure's output (also in ORVANE_FLAKY_LOG) and the lane passes;
# one that fails twice fails the lane; a previous run's list of failures is never what a retry
# runs; a run whose test listing failed fails the lane.
set -u
retry=$1 scratch=$2
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# project NAME CMAKE-LINES: a configured project in $scratch/NAME/b.
project() {
    local dir=$scratch/$1
    rm -rf "$dir"; mkdir -p "$dir"
    printf 'cmake_minimum_required(VERSION 3.20)\nproject(p NONE)\nenable_testing()\n%s\n' "$2" >"$dir/CMakeLists.txt"
    cmake -S "$dir" -B "$dir/b" >/dev/null || fail "cannot configure $1"
}

# Fails at its first run (printing what a failure prints), passes after; among enough others
# that ctest pads the numbers of its result lines.
project flaky 'add_test(NAME once COMMAND sh -c "[ -f seen ] && exit 0; touch seen; echo the-first-failure; exit 1")
foreach(i RANGE 1 10)
    add_test(NAME steady${i} COMMAND true)
endforeach()'
log=$scratch/flaky.log; : >"$log"
out=$(ORVANE_FLAKY_LOG=$log "$retry" --test-dir "$scratch/flaky/b" --output-on-failure 2>&1)
[ $? -eq 0 ] || fail "a test that passed on its retry failed the lane"
grep -q 'FLAKY (failed, then passed on its retry): once$' <<<"$out" || fail "the flaky test is not listed: $out"
grep -q 'the-first-failure' "$log" || fail "ORVANE_FLAKY_LOG lacks the first failure's output"
grep -q 'steady' "$log" && fail "a test that passed at once is listed as flaky"

project twice 'add_test(NAME always COMMAND sh -c "echo no; exit 1")'
out=$("$retry" --test-dir "$scratch/twice/b" 2>&1)
[ $? -ne 0 ] || fail "a test that failed twice passed the lane"
grep -q FLAKY <<<"$out" && fail "a test that failed twice is listed as flaky"

# A test program that cannot list its tests the first time, as gtest_discover_tests reports it
# (a Wine process that dies now and then); the list of a previous run names a test that passes.
project listing 'add_test(NAME passes COMMAND true)
add_test(NAME listed COMMAND false)
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_SOURCE_DIR}/list.cmake)'
cat >"$scratch/listing/list.cmake" <<'LIST'
if(NOT EXISTS ${CMAKE_CURRENT_LIST_DIR}/listed-once)
    file(TOUCH ${CMAKE_CURRENT_LIST_DIR}/listed-once)
    message(FATAL_ERROR "Error running test executable.")
endif()
LIST
mkdir -p "$scratch/listing/b/Testing/Temporary"
echo "1:passes" >"$scratch/listing/b/Testing/Temporary/LastTestsFailed.log"
"$retry" --test-dir "$scratch/listing/b" >/dev/null 2>&1 && fail "a failed test listing passed the lane"

[ $failures -eq 0 ] && echo "ctest-retry: every case as expected"
exit $((failures > 0))
