#!/usr/bin/env bash
# Configures and builds one flavour: build.sh DIR [cmake options...]
# Parallel jobs: one per core, bounded by the memory available (scripts/jobs.sh); JOBS=N overrides.
set -euo pipefail
dir=$1; shift
root=$(cd "$(dirname "$0")/.." && pwd)
# A compiler job of the instrumented builds takes about twice the memory of a plain one.
per_job_mb=800
for option in "$@"; do
  case $option in -DSPECTRA_SANITIZE=ON | -DSPECTRA_FUZZ=ON) per_job_mb=1600 ;; esac
done
jobs=$("$root/scripts/jobs.sh" "$per_job_mb")
echo "-- building $dir with $jobs jobs"
cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$root/$dir" -j "$jobs"
