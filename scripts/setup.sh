#!/usr/bin/env bash
# Installs the Debian packages that are missing (idempotent): those of scripts/packages.txt, or of
# the lists named as arguments (scripts/packages-art.txt holds the art tools).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$@")
[ ${#lists[@]} -gt 0 ] || lists=("$here/packages.txt")
mapfile -t wanted < <(cat "${lists[@]}" | grep -vE '^\s*(#|$)')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#wanted[@]} packages present"
  exit 0
fi
echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Another set-up (a second checkout, an unattended upgrade) may hold the lock: wait for it.
lock=(-o DPkg::Lock::Timeout=900)
$sudo apt-get "${lock[@]}" update -qq || echo "setup: apt-get update failed; trying with the cached lists"
$sudo apt-get "${lock[@]}" install -y --no-install-recommends "${missing[@]}"
# The cluster's engines run only inside scripts/cluster.sh: the system services their packages
# enable (and may have started) are stopped and disabled, never used.
if command -v systemctl >/dev/null; then
  for unit in etcd patroni haproxy; do
    if systemctl is-enabled --quiet "$unit" 2>/dev/null || systemctl is-active --quiet "$unit" 2>/dev/null; then
      $sudo systemctl disable --now "$unit" >/dev/null 2>&1 || true
    fi
  done
fi
