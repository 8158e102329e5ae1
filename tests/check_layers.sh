#!/usr/bin/env bash
# Fails when a lower layer includes a higher one or the platform where it must not.
set -u
root=${1:-.}
server_binary=${2:-}
fail=0
check() { # folder, forbidden include pattern, reason
  local hits
  hits=$(grep -rnE "#include[[:space:]]*[<\"]($2)" "$root/$1" 2>/dev/null)
  if [ -n "$hits" ]; then echo "$3:"; echo "$hits"; fail=1; fi
}
check src/core 'SDL|curl|engine/|kit/|services/|scenes/|app/' "src/core must not include SDL, curl or a higher layer"
check src/engine 'kit/|services/|scenes/|app/' "src/engine must not include the game's layers"
check src/kit 'services/|scenes/|app/' "src/kit must not include services, scenes or app"
check src/services 'kit/|scenes/|app/' "src/services must not include kit, scenes or app"
check src/scenes 'app/' "src/scenes must not include app"
check server 'SDL|curl|engine/|kit/|services/|scenes/|app/' "server/ links the rules layer only: no SDL, curl or game layer"
# The server's binary must not pull the platform in through a library either.
if [ -n "$server_binary" ]; then
  linked=$(ldd "$server_binary" 2>/dev/null | grep -iE 'libSDL|libcurl')
  if [ -n "$linked" ]; then echo "spectra-server links the platform:"; echo "$linked"; fail=1; fi
fi
[ $fail -eq 0 ] && echo "layers ok"
exit $fail
