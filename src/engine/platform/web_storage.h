// The document store of the browser build: a folder kept in the browser's IndexedDB. It is read back
// before the game starts, and every finished save (a rename into place) or removal is written back.
#pragma once

#include <string>

namespace spectra::engine::web {

// Mounts the folder and starts reading what an earlier visit stored; the game waits for ready().
void openDocumentStore(const std::string& folder);
// True once the stored documents are back in the folder (or there were none, or the browser keeps
// nothing, in which case the game runs with what it has and says so in the browser's console).
bool documentStoreReady();

}  // namespace spectra::engine::web
