// IndexedDB behind the document folder. A save replaces its file by writing a temporary one and
// renaming it over the old; the folder is written back only after such a rename or a removal, and a
// write-back copies the whole folder in one IndexedDB transaction, so what is kept is always a set of
// whole documents. Write-backs never overlap: one asked for while another runs follows it.
#include "engine/platform/web_storage.h"

#include <emscripten.h>

namespace spectra::engine::web {

namespace {

// clang-format off
EM_JS(void, mountStore, (const char* folderName), {
    const folder = UTF8ToString(folderName);
    const store = Module.spectraStore = {ready: false, writing: false, again: false, writes: 0, failures: 0};
    const inFolder = (path) => typeof path === "string" && (path === folder || path.startsWith(folder + "/"));
    const writeBack = () => {
        if (!store.ready) return;
        if (store.writing) { store.again = true; return; }
        store.writing = true;
        FS.syncfs(false, (error) => {
            store.writing = false;
            if (error) { store.failures++; console.warn("Spectra Tiles: could not keep the saved games", error); }
            else store.writes++;
            if (store.again) { store.again = false; writeBack(); }
        });
    };
    store.writeBack = writeBack;
    for (const name of ["rename", "unlink", "rmdir"]) {
        const original = FS[name];
        FS[name] = function(path, other) {
            const result = original.apply(this, arguments);
            if (inFolder(path) || inFolder(other)) writeBack();
            return result;
        };
    }
    try {
        FS.mkdir(folder);
    } catch (e) {}
    try {
        FS.mount(IDBFS, {}, folder);
    } catch (e) {
        console.warn("Spectra Tiles: saved games last only while this page is open", e);
        store.ready = true;
        return;
    }
    FS.syncfs(true, (error) => {
        if (error) console.warn("Spectra Tiles: the saved games could not be read back", error);
        store.ready = true;
    });
});

EM_JS(int, storeReady, (), {
    return Module.spectraStore && Module.spectraStore.ready ? 1 : 0;
});
// clang-format on

}  // namespace

void openDocumentStore(const std::string& folder) {
    mountStore(folder.c_str());
}

bool documentStoreReady() {
    return storeReady() != 0;
}

}  // namespace spectra::engine::web
