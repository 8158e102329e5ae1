#!/usr/bin/env bash
# The build scripts' job count: JOBS= wins, a budget beyond the free memory leaves one job, a tiny
# budget leaves one job per core. jobs_test.sh SOURCE_DIR
set -u
jobs="$1/scripts/jobs.sh"
fail=0
expect() { # what, expected, actual
  if [ "$2" != "$3" ]; then echo "$1: expected $2, got $3"; fail=1; fi
}
expect "JOBS=3" 3 "$(JOBS=3 "$jobs" 800)"
expect "a budget no memory holds" 1 "$(JOBS= "$jobs" 100000000)"
expect "a budget of 1 MB" "$(nproc)" "$(JOBS= "$jobs" 1)"
exit $fail
