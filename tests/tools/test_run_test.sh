#!/bin/bash
# test_run_test.sh TEST_RUN SCRATCH_DIR
# tools/test-run's verdict on what a test program printed and how it ended, with a stand-in for
# Wine that prints gtest's summary lines and ends with the given code: only a program that ended
# with 0 and skipped all it ran is marked as skipped; a skip followed by a crash or a failure
# keeps its failing exit code; a program that wrote nothing is started again and listed.
set -u
run=$1 scratch=$2
mkdir -p "$scratch"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
mark='test-run: every test skipped'

# The stand-in prints its first argument's lines and ends with its second.
stand_in=$scratch/stand-in
cat >"$stand_in" <<'STAND'
#!/bin/sh
[ -n "$1" ] && printf '%b\n' "$1"
exit "$2"
STAND
chmod +x "$stand_in"

skipped='[  PASSED  ] 0 tests.\n[  SKIPPED ] 1 test, listed below:\n[  SKIPPED ] A.B'
mixed='[  PASSED  ] 2 tests.\n[  SKIPPED ] 1 test, listed below:\n[  SKIPPED ] A.B'
while IFS='|' read -r what printed code marked; do
    out=$(ORVANE_TEST_RUNNER=$stand_in "$run" "$printed" "$code" 2>/dev/null)
    status=$?
    [ $status -eq "$code" ] || fail "$what: exit code $status, not $code"
    if [ "$marked" = yes ]; then
        grep -qF "$mark" <<<"$out" || fail "$what: not marked as skipped"
    else
        grep -qF "$mark" <<<"$out" && fail "$what: marked as skipped"
    fi
done <<CASES
everything skipped|$skipped|0|yes
skipped, then crashed|$skipped|3|no
skipped, then a failure|$skipped\n[  FAILED  ] 1 test|1|no
some passed, some skipped|$mixed|0|no
CASES

log=$scratch/flaky.log; : >"$log"
ORVANE_FLAKY_LOG=$log ORVANE_TEST_RUNNER=$stand_in "$run" "" 5 >/dev/null 2>&1
[ $? -eq 5 ] || fail "a program that never wrote anything did not keep its exit code"
[ "$(grep -c 'before writing anything' "$log")" -eq 2 ] || fail "the starts again are not listed: $(cat "$log")"

[ $failures -eq 0 ] && echo "test-run: every case as expected"
exit $((failures > 0))
