// IndexedDB behind the document folder. A save replaces its file by writing a temporary one and
// renaming it over the old; the folder is written back only after such a rename or a removal, and a
// write-back copies the whole folder in one IndexedDB transaction, so what is kept is always a set of
// whole documents. Write-backs never overlap: one asked for while another runs follows it.
// A write-back also removes what the folder no longer holds, so two tabs keeping the same folder would
// wipe each other's files: one tab at a time holds it (a Web Lock). A tab opened later asks the holder
// to hand over; the holder stops its game, finishes its write-backs, lets go and says where the game
// went. A holder that does not answer (a frozen tab) loses the folder after a while all the same.
#include "engine/platform/web_storage.h"

#include <emscripten.h>

namespace spectra::engine::web {

namespace {

// clang-format off
EM_JS(void, mountStore, (const char* folderName), {
    const folder = UTF8ToString(folderName);
    const store = Module.spectraStore = {ready: false, writing: false, again: false, writes: 0, failures: 0,
                                         handedOver: false};
    const inFolder = (path) => typeof path === "string" && (path === folder || path.startsWith(folder + "/"));
    let settled = null;
    // What goes wrong with the browser's storage is said on the page, once each, and play goes on.
    const said = new Set();
    const say = (text) => {
        if (said.has(text)) return;
        said.add(text);
        if (text === KEEPS_NOTHING) store.keepsNothing = true;
        (store.notices = store.notices || []).push(text);
        if (Module.spectraNotice) Module.spectraNotice(text);
        else console.warn(text);
    };
    const KEEPS_NOTHING = "This browser does not let the page keep data, so your games and scores last only " +
                          "while this page is open. Allow site data for this site to keep them.";
    const FULL = "Your game could not be saved in this browser, whose storage may be full. " +
                 "Play goes on; free some space to keep your games.";
    const writeBack = () => {
        if (!store.ready || store.closed) return;
        if (store.writing) { store.again = true; return; }
        store.writing = true;
        FS.syncfs(false, (error) => {
            store.writing = false;
            if (error) { store.failures++; console.warn("Spectra Tiles: could not keep the saved games", error); if (!said.has(KEEPS_NOTHING)) say(FULL); }
            else { store.writes++; said.delete(FULL); }
            if (store.again) { store.again = false; writeBack(); }
            else if (settled) { const then = settled; settled = null; then(); }
        });
    };
    store.writeBack = writeBack;
    // This file system's rename over an existing file leaves the replaced node in its name cache, where
    // a lookup finds it again once the file that replaced it is removed: a finished game's save would
    // come back from the dead. The replaced node goes, as an unlink would take it.
    const replaced = (path) => {
        try { return FS.lookupPath(path).node; } catch (e) { return null; }
    };
    for (const name of ["rename", "unlink", "rmdir"]) {
        const original = FS[name];
        FS[name] = function(path, other) {
            const old = name === "rename" ? replaced(other) : null;
            const result = original.apply(this, arguments);
            if (old && old !== replaced(other)) FS.destroyNode(old);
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
        say(KEEPS_NOTHING);
        store.ready = true;
        return;
    }
    let readingBack = false;
    const readBack = () => !readingBack && (readingBack = true) && FS.syncfs(true, (error) => {
        if (error) {
            console.warn("Spectra Tiles: the saved games could not be read back", error);
            say(KEEPS_NOTHING);
        }
        store.ready = true;
        // Kept saves are not the browser's to clear when space runs short.
        if (!error && navigator.storage && navigator.storage.persist)
            navigator.storage.persist().then((granted) => { store.persistent = granted; },
                                             () => { store.persistent = false; });
    });
    const locks = navigator.locks;
    if (!locks || typeof BroadcastChannel !== "function") { readBack(); return; }

    const NAME = "spectra-tiles-documents";
    const LATE_MS = 5000;
    const channel = new BroadcastChannel(NAME);
    let letGo = null;
    // This tab's game stops where it is; its saves are already in the folder.
    const stopHere = () => {
        store.handedOver = true;
        if (typeof Browser === "object" && Browser.mainLoop) Browser.mainLoop.pause();
        if (Module.SDL2 && Module.SDL2.audioContext) Module.SDL2.audioContext.suspend();
        const message = "Spectra Tiles is now open in another tab, with your saved games. " +
                        "Reload this page to play here instead.";
        if (Module.spectraFailed) Module.spectraFailed(message);
        else console.warn(message);
    };
    channel.onmessage = (event) => {
        if (event.data !== "hand over" || !letGo || store.handedOver) return;
        // What was played since the last save goes with the game.
        if (Module.spectraSaveNow) Module.spectraSaveNow();
        stopHere();
        const release = () => { store.closed = true; const done = letGo; letGo = null; done(); };
        if (store.ready && (store.writing || store.again)) settled = release;
        else release();
    };
    const hold = () => new Promise((resolve) => { letGo = resolve; readBack(); });
    const lost = (error) => {
        // Taken by a tab that did not wait any longer: nothing more is written from here.
        if (letGo) { store.closed = true; letGo = null; stopHere(); }
        else if (error && error.name !== "AbortError" && !store.ready) {
            // Refused outright (site data blocked): play on with whatever the folder can keep.
            console.warn("Spectra Tiles: the saved games' lock", error);
            readBack();
        }
    };
    locks.request(NAME, {ifAvailable: true}, (lock) => {
        if (lock) return hold();
        channel.postMessage("hand over");
        const waiting = new AbortController();
        const late = setTimeout(() => {
            waiting.abort();
            locks.request(NAME, {steal: true}, hold).catch(lost);
        }, LATE_MS);
        locks.request(NAME, {signal: waiting.signal}, () => { clearTimeout(late); return hold(); }).catch(lost);
        return undefined;
    }).catch(lost);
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
