// Loads the game into its page: checks what the browser must offer, downloads the code and the assets
// with a progress bar, starts the game, and looks after the page around it (notices, the Back button,
// the installed copy that lets the game start offline and updates it when the menu shows).
"use strict";
(function () {
  var self = document.currentScript;
  var game = self.dataset.game;
  var sizes = self.dataset.sizes.split(" ").map(Number);
  // The offline copy of this build; a new build gets a new one.
  var cacheName = "spectra-tiles-" + self.dataset.build;
  var FILES = [
    {name: game + ".js", size: sizes[0]},
    {name: game + ".wasm", size: sizes[1]},
    {name: game + ".data", size: sizes[2]}
  ];
  var canvas = document.getElementById("canvas");
  var loading = document.getElementById("loading");
  var fill = document.getElementById("fill");
  var statusLine = document.getElementById("status");
  var notice = document.getElementById("notice");
  var noticeList = document.getElementById("notice-list");

  function fail(message) {
    loading.style.display = "none";
    canvas.style.display = "none";
    document.getElementById("problem-text").textContent = message;
    document.getElementById("problem").style.display = "flex";
  }

  // Something the player should know while playing on: shown over the game until closed.
  function say(text) {
    var line = document.createElement("p");
    line.textContent = text;
    noticeList.appendChild(line);
    notice.classList.add("shown");
  }
  document.getElementById("notice-close").addEventListener("click", function () {
    notice.classList.remove("shown");
    noticeList.textContent = "";
    canvas.focus();
  });

  // What the game cannot run without, each with the words a player can act on.
  function missing() {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function")
      return "This browser cannot run WebAssembly, which the game is made of. Please open this page in an up-to-date browser.";
    var probe = document.createElement("canvas");
    var gl = null;
    try { gl = probe.getContext("webgl") || probe.getContext("experimental-webgl"); } catch (e) {}
    if (!gl)
      return "This browser has WebGL turned off or unavailable, and the game draws with it. Please turn on hardware acceleration or try another browser.";
    try {
      if (!window.indexedDB) throw new Error("none");
    } catch (e) {
      return "This browser does not let the page keep data (IndexedDB), so games could not be saved. Please leave private browsing or allow site data, then reload.";
    }
    if (typeof fetch !== "function" || typeof Promise !== "function")
      return "This browser is too old for the game. Please open this page in an up-to-date browser.";
    return null;
  }

  // A phone's shape: the window itself when it stands upright, else a 9:16 column fitted to it.
  function layOut() {
    var w = window.innerWidth, h = window.innerHeight;
    var cw = w, ch = h;
    if (w / h > 0.75) {
      ch = h;
      cw = Math.round(h * 9 / 16);
      if (cw > w) { cw = w; ch = Math.round(w * 16 / 9); }
    }
    canvas.style.width = cw + "px";
    canvas.style.height = ch + "px";
    canvas.style.left = Math.floor((w - cw) / 2) + "px";
    canvas.style.top = Math.floor((h - ch) / 2) + "px";
  }

  var problem = missing();
  if (problem) { fail(problem); return; }

  // The script comes by a script element, beside the bar; the bar follows the bulk.
  var total = FILES[1].size + FILES[2].size;
  var received = FILES.map(function () { return 0; });
  function progress() {
    var done = received.reduce(function (a, b) { return a + b; }, 0);
    var share = Math.min(1, done / total);
    fill.style.width = (share * 100).toFixed(1) + "%";
    statusLine.textContent = "Loading… " + Math.round(share * 100) + "%";
  }

  // The offline copy takes what the page downloaded, so installing it downloads nothing twice.
  function keep(name, bytes) {
    if (!window.caches || navigator.serviceWorker && navigator.serviceWorker.controller) return Promise.resolve();
    return caches.open(cacheName).then(function (cache) {
      return cache.put(new URL(name, location.href).href, new Response(bytes));
    }).catch(function () {});
  }

  // What the words mean (a third of the download) comes once the game runs, so the first frame does
  // not wait for it; a look-up before it is in says the dictionary cannot be read. It is kept for the
  // offline copy before the worker that copies the build starts.
  function fetchLater() {
    var name = "definitions.txt";
    return fetch(name).then(function (reply) {
      if (!reply.ok) throw new Error(name + ": " + reply.status);
      return reply.arrayBuffer();
    }).then(function (bytes) {
      FS.writeFile("/assets/dictionary/" + name, new Uint8Array(bytes));
      window.spectraDefinitions = performance.now();
      return keep(name, bytes);
    }).catch(function (error) { console.warn("Spectra Tiles: the definitions could not be downloaded", error); });
  }

  // Reads a file whole, counting its bytes as they come.
  function download(index) {
    return fetch(FILES[index].name).then(function (reply) {
      if (!reply.ok) throw new Error(FILES[index].name + ": " + reply.status);
      if (!reply.body || !reply.body.getReader) {
        return reply.arrayBuffer().then(function (b) { received[index] = b.byteLength; progress(); return b; });
      }
      var reader = reply.body.getReader(), parts = [], length = 0;
      function next() {
        return reader.read().then(function (chunk) {
          if (chunk.done) {
            var whole = new Uint8Array(length), at = 0;
            parts.forEach(function (p) { whole.set(p, at); at += p.length; });
            return whole.buffer;
          }
          parts.push(chunk.value);
          length += chunk.value.length;
          received[index] = length;
          progress();
          return next();
        });
      }
      return next();
    }).then(function (bytes) { keep(FILES[index].name, bytes); return bytes; });
  }

  window.addEventListener("resize", layOut);
  layOut();
  canvas.style.display = "block";
  canvas.style.visibility = "hidden";
  canvas.addEventListener("contextmenu", function (event) { event.preventDefault(); });

  // The browser's Back is the game's back key: it leads to the menu, and only the menu's leaves the page.
  function watchBack() {
    history.pushState({spectraTiles: true}, "");
    window.addEventListener("popstate", function () {
      if (Module._spectraBack && Module._spectraBack()) history.pushState({spectraTiles: true}, "");
      else history.back();
    });
  }

  // A new build installed beside this one takes over once the menu shows, where nothing is lost.
  function whenOnMenu(then) {
    var timer = setInterval(function () {
      if (Module._spectraOnMenu && Module._spectraOnMenu()) { clearInterval(timer); then(); }
    }, 500);
  }
  function installOffline() {
    if (!("serviceWorker" in navigator) || !/^https?:$/.test(location.protocol)) return;
    var reloading = false;
    navigator.serviceWorker.addEventListener("controllerchange", function () {
      if (window.spectraUpdate && !reloading) { reloading = true; location.reload(); }
    });
    function offer(waiting) {
      if (window.spectraUpdate || !navigator.serviceWorker.controller) return;
      window.spectraUpdate = "ready";
      say("A new version of Spectra Tiles is ready. It starts the next time the menu shows.");
      whenOnMenu(function () {
        window.spectraUpdate = "starting";
        waiting.postMessage("take over");
      });
    }
    navigator.serviceWorker.register("sw.js").then(function (registration) {
      window.spectraOffline = registration;
      if (registration.waiting) offer(registration.waiting);
      registration.addEventListener("updatefound", function () {
        var coming = registration.installing;
        coming.addEventListener("statechange", function () {
          if (coming.state === "installed") offer(coming);
        });
      });
    }).catch(function (error) { console.warn("Spectra Tiles: no offline copy", error); });
  }

  // A private window keeps the saves only until it closes, and no browser says it is one. What gives
  // it away: Chromium allows such a window far less storage than a normal one (under twice the
  // script heap), Firefox and Safari refuse it the private file system. A guess, so said as one.
  var PRIVATE_WINDOW = "This looks like a private window: your games and scores last only until it is closed.";
  function looksPrivate(facts) {
    if (facts.fileSystemRefused) return true;
    return facts.quota > 0 && facts.heapLimit > 0 && facts.quota < 2 * facts.heapLimit;
  }
  window.spectraLooksPrivate = looksPrivate;
  function checkPrivate() {
    if (!navigator.storage || !navigator.storage.estimate) return Promise.resolve();
    var facts = {heapLimit: performance.memory ? performance.memory.jsHeapSizeLimit : 0};
    var fileSystem = navigator.storage.getDirectory ? navigator.storage.getDirectory().then(function () {},
      function (error) { facts.fileSystemRefused = error.name === "SecurityError" || error.name === "UnknownError"; })
      : Promise.resolve();
    return Promise.all([navigator.storage.estimate().then(function (e) { facts.quota = e.quota || 0; }), fileSystem])
      .then(function () {
        window.spectraPrivate = looksPrivate(facts);
        // Where nothing can be kept at all, the page says that already.
        if (window.spectraPrivate && !(Module.spectraStore && Module.spectraStore.keepsNothing)) say(PRIVATE_WINDOW);
      }).catch(function () {});
  }

  window.addEventListener("offline", function () {
    say("You are offline. The game plays on; the online lists need the network, and a game you submit " +
        "is kept and sent when the network is back.");
  });
  window.addEventListener("online", function () { if (Module._spectraOnline) Module._spectraOnline(); });

  var dataFile = null;
  window.Module = {
    canvas: canvas,
    noInitialRun: false,
    // The game decodes its own images and sounds; the browser need not.
    noImageDecoding: true,
    noAudioDecoding: true,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    locateFile: function (path) { return path; },
    getPreloadedPackage: function (name) { return name === FILES[2].name ? dataFile : null; },
    spectraStarted: function () {
      loading.style.display = "none";
      canvas.style.visibility = "visible";
      canvas.focus();
      document.getElementById("turn").classList.add("playing");
      watchBack();
      checkPrivate();
      fetchLater().then(installOffline);
      // The game draws its first frame in the next animation frame; the one after that has shown it.
      requestAnimationFrame(function () {
        requestAnimationFrame(function () { window.spectraFirstFrame = performance.now(); });
      });
    },
    spectraFailed: fail,
    spectraNotice: say,
    spectraSaveNow: function () { if (Module._spectraSaveNow) Module._spectraSaveNow(); },
    onAbort: function () { fail("The game stopped because of an error. Reloading the page starts it again."); },
    setStatus: function () {}
  };

  // The code compiles while the assets are still coming.
  var compiled = download(1).then(function (bytes) { return WebAssembly.compile(bytes); });
  Module.instantiateWasm = function (imports, done) {
    compiled.then(function (module) {
      return WebAssembly.instantiate(module, imports).then(function (instance) { done(instance, module); });
    }).catch(function (error) { fail("The game could not start (" + error.message + ")."); });
    return {};
  };
  Promise.all([compiled, download(2)]).then(function (files) {
    window.spectraDownloaded = performance.now();
    dataFile = files[1];
    var script = document.createElement("script");
    script.src = FILES[0].name;
    script.onerror = function () {
      fail("The game could not be downloaded (" + FILES[0].name + "). Please check the connection and reload.");
    };
    document.body.appendChild(script);
  }).catch(function (error) {
    console.warn(error);
    fail("The game could not be downloaded (" + error.message + "). Please check the connection and reload.");
  });
})();
