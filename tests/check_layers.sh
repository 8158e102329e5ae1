#!/usr/bin/env bash
# Fails when a lower layer includes a higher one or a system library it must not, or when a library
# links what its layer must not: check_layers.sh SOURCE_DIR LINK_CLOSURE_FILE
set -u
root=${1:-.}
closure=${2:-}
server_binary=${3:-}
fail=0
check() { # folder, forbidden include pattern, reason[, folders left out]
  local hits excludes=()
  for d in ${4:-}; do excludes+=("--exclude-dir=$d"); done
  hits=$(grep -rnE "${excludes[@]}" "#include[[:space:]]*[<\"]($2)" "$root/$1" 2>/dev/null)
  if [ -n "$hits" ]; then echo "$3:"; echo "$hits"; fail=1; fi
}
check src/core 'SDL|curl|libsecret|engine/|kit/|services/|scenes/|app/' "src/core must not include SDL, curl or a higher layer"
check src/engine 'kit/|services/|scenes/|app/' "src/engine must not include the game's layers"
check src/engine 'SDL_mixer|curl/|libsecret/|engine/(audio|net|platform)/' \
  "the engine's core must not include sound, HTTP or the keyring" "audio net platform"
check src/kit 'curl/|libsecret/|engine/(net|platform)/|services/|scenes/|app/' \
  "src/kit must not include HTTP, the keyring, services, scenes or app"
check src/services 'SDL_mixer|engine/audio/|kit/|scenes/|app/' "src/services must not include sound, kit, scenes or app"
check src/scenes 'app/' "src/scenes must not include app"
check server 'SDL|curl|engine/|kit/|services/|scenes/|app/' "server/ links the rules layer only: no SDL, curl or game layer"
# Screens do not know each other: from another screen's folder a screen includes only that screen's
# parameters header (<name>_params.h). Only the screen table and the outcome table see them all.
for dir in "$root"/src/scenes/*/; do
  screen=$(basename "$dir")
  hits=$(grep -rnE '#include[[:space:]]*"scenes/[a-z_]+/' "$dir" 2>/dev/null | grep -vE "\"scenes/$screen/" |
    grep -vE '"scenes/[a-z_]+/[a-z_]+_params\.h"')
  if [ -n "$hits" ]; then echo "src/scenes/$screen includes another screen's own header:"; echo "$hits"; fail=1; fi
done
hits=$(grep -nE '#include[[:space:]]*"scenes/[a-z_]+/' "$root"/src/scenes/*.h "$root"/src/scenes/*.cpp 2>/dev/null |
  grep -vE '/src/scenes/(scene_registry|screen_flow)\.cpp:' | grep -vE '"scenes/[a-z_]+/[a-z_]+_params\.h"')
if [ -n "$hits" ]; then echo "src/scenes' shared parts include a screen's own header:"; echo "$hits"; fail=1; fi
# The server's binary must not pull the platform in through a library either.
if [ -n "$server_binary" ]; then
  linked=$(ldd "$server_binary" 2>/dev/null | grep -iE 'libSDL|libcurl')
  if [ -n "$linked" ]; then echo "spectra-server links the platform:"; echo "$linked"; fail=1; fi
fi

links() { # library, forbidden link pattern, reason
  local line
  line=$(grep -E "^$1:" "$closure")
  if [ -z "$line" ]; then echo "$closure has no line for $1"; fail=1; return; fi
  if echo "${line#*:}" | grep -qE "(^| )($2)( |$)"; then echo "$3:"; echo "$line"; fail=1; fi
}
if [ ! -r "$closure" ]; then
  echo "no link closure file: ${closure:-none given}"
  fail=1
else
  links spectra_core 'PkgConfig::[^ ]*|spectra_engine[^ ]*' "spectra_core must link no system or engine library"
  links spectra_engine 'PkgConfig::SPECTRA_(MIXER|CURL|SECRET)|spectra_(engine_[^ ]*|kit|services|scenes|app)' \
    "the engine's core must not link sound, HTTP, the keyring or a game layer"
  links spectra_kit 'PkgConfig::SPECTRA_(CURL|SECRET)|spectra_(engine_net|engine_platform|services|scenes|app)' \
    "spectra_kit must not link HTTP, the keyring, services, scenes or app"
  links spectra_services 'PkgConfig::SPECTRA_(MIXER|SECRET)|spectra_(engine_audio|engine_platform|kit|scenes|app)' \
    "spectra_services must not link sound, the keyring, kit, scenes or app"
  links spectra_scenes 'spectra_app' "spectra_scenes must not link app"
  links spectra_server 'PkgConfig::SPECTRA_(SDL|MIXER|CURL|SECRET)|spectra_(engine[^ ]*|kit|services|scenes|app)' \
    "spectra_server must link the rules layer only, nothing of the platform"
fi
[ $fail -eq 0 ] && echo "layers ok"
exit $fail
