#!/usr/bin/env bash
# Prints how many compiler (or test) jobs this machine can run at once: one per core, but no more
# than the available memory allows at the given budget per job. jobs.sh [MB_PER_JOB]
# JOBS=N in the environment overrides both.
set -euo pipefail
if [ -n "${JOBS:-}" ]; then
  echo "$JOBS"
  exit 0
fi
per_job_mb=${1:-700}
cores=$(nproc 2>/dev/null || echo 2)
avail_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || true)
jobs=$cores
if [ -n "$avail_kb" ]; then
  by_memory=$((avail_kb / 1024 / per_job_mb))
  [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
fi
[ "$jobs" -lt 1 ] && jobs=1
echo "$jobs"
