// Keeping the player's login token out of core dumps.
#pragma once

namespace spectra::app {

// In release builds the process is marked non-dumpable, as password managers do: no core file is
// written and other processes of the same user cannot read its memory, so the token the game holds
// cannot leak that way. Chosen over fencing the token's own pages off (madvise MADV_DONTDUMP) because
// the token passes through buffers of libraries (libcurl, libsecret, the JSON decoder) that the game
// does not allocate. Debug builds keep their core dumps for the developer. False when the mark could
// not be set.
bool keepSecretsOutOfCoreDumps();

}  // namespace spectra::app
