// The page's side of the web backends (engine/web/BrowserGlue.h), linked
// with --js-library.
mergeInto(LibraryManager.library, {
  // The documents folder: writes under it mark it changed; a change is
  // stored in IndexedDB a little later, and at once when the page is hidden
  // or left, when the browser may end it without notice.
  $engineWebDocuments: {
    folder: '',
    loading: true,
    changed: false,
    saving: false,
    timer: 0,
    delayMs: 500,
    contains: function(path) {
      if (!path || engineWebDocuments.loading) return false;
      var dir = engineWebDocuments.folder;
      return path === dir || path.indexOf(dir + '/') === 0;
    },
    touch: function(path) {
      if (!engineWebDocuments.contains(path)) return;
      engineWebDocuments.changed = true;
      if (!engineWebDocuments.timer) {
        engineWebDocuments.timer = setTimeout(engineWebDocuments.save, engineWebDocuments.delayMs);
      }
    },
    save: function() {
      if (engineWebDocuments.timer) clearTimeout(engineWebDocuments.timer);
      engineWebDocuments.timer = 0;
      // One store at a time; a change during it is stored after it.
      if (!engineWebDocuments.changed || engineWebDocuments.saving) return;
      engineWebDocuments.changed = false;
      engineWebDocuments.saving = true;
      FS.syncfs(false, function(err) {
        engineWebDocuments.saving = false;
        if (err) {
          console.warn('documents: cannot store in IndexedDB: ' + err);
          engineWebDocuments.changed = true;
        }
        if (engineWebDocuments.changed) engineWebDocuments.touch(engineWebDocuments.folder);
      });
    },
    // Each file system call that changes a path runs through this.
    watch: function() {
      function resolved(path) {
        try {
          return PATH_FS.resolve(path);
        } catch (e) {
          return '';
        }
      }
      function wrap(name, pathOf) {
        var original = FS[name];
        FS[name] = function() {
          var result = original.apply(FS, arguments);
          engineWebDocuments.touch(pathOf(arguments));
          return result;
        };
      }
      // Paths, or nodes where FS calls itself (open's truncation).
      var byPath = function(args) {
        var target = args[0];
        if (typeof target === 'string') return resolved(target);
        return target && target.name !== undefined ? FS.getPath(target) : '';
      };
      var byStream = function(args) { return args[0] && args[0].path; };
      ['mkdir', 'mknod', 'rmdir', 'unlink', 'truncate', 'symlink', 'chmod', 'utime'].forEach(function(name) {
        wrap(name, byPath);
      });
      wrap('write', byStream);
      wrap('ftruncate', function(args) {
        var stream = FS.getStream(args[0]);
        return stream && stream.path;
      });
      // A rename changes both places.
      var rename = FS.rename;
      FS.rename = function(from, to) {
        var result = rename.apply(FS, arguments);
        engineWebDocuments.touch(resolved(from));
        engineWebDocuments.touch(resolved(to));
        return result;
      };
      var flush = function() {
        engineWebDocuments.save();
      };
      // On the window, where the event arrives after the document's own
      // listeners: the app's suspend (engine/web/BrowserShell.cpp) writes the
      // resume file and the practice record first, and those go with it.
      window.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') flush();
      });
      window.addEventListener('pagehide', flush);
    }
  },

  engine_web_mount_documents__deps: ['$engineWebDocuments', '$FS', '$IDBFS', '$PATH_FS'],
  engine_web_mount_documents: function(folderPtr) {
    var folder = UTF8ToString(folderPtr);
    engineWebDocuments.folder = folder;
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
    engineWebDocuments.watch();
    FS.syncfs(true, function(err) {
      if (err) console.warn('documents: cannot read IndexedDB: ' + err);
      engineWebDocuments.loading = false;
      Module['_engine_web_documents_ready']();
    });
  },

  // The resource files that are not in the page's data file: each is a file
  // in the tree from the start, with its size, and its bytes come from
  // files/PATH in the background after the first frame. A file read before
  // its bytes have come is fetched there and then.
  $engineWebFiles: {
    base: 'files/',
    waiting: [],
    state: {total: 0, loaded: 0, failed: 0, fetchedOnRead: 0, done: false, firstFrame: null},
    lazyOps: null,
    fill: function(node, bytes) {
      if (node.contents) return;
      node.contents = bytes;
      node.usedBytes = bytes.length;
      engineWebFiles.state.loaded++;
    },
    // A blocking read on the page's thread: the text trick keeps the bytes
    // as they are.
    fetchNow: function(node) {
      var xhr = new XMLHttpRequest();
      xhr.open('GET', engineWebFiles.base + node.engineWebPath, false);
      xhr.overrideMimeType('text/plain; charset=x-user-defined');
      try {
        xhr.send(null);
      } catch (e) {
        return null;
      }
      if (xhr.status !== 200) return null;
      var text = xhr.responseText;
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xff;
      return bytes;
    },
    ensure: function(node) {
      if (node.contents) return;
      var bytes = engineWebFiles.fetchNow(node);
      if (!bytes) {
        console.warn('files: cannot fetch ' + node.engineWebPath);
        throw new FS.ErrnoError({{{ cDefine('EIO') }}});
      }
      engineWebFiles.state.fetchedOnRead++;
      engineWebFiles.fill(node, bytes);
    },
    opsFor: function(ops) {
      if (engineWebFiles.lazyOps) return engineWebFiles.lazyOps;
      var lazy = {};
      Object.keys(ops).forEach(function(key) { lazy[key] = ops[key]; });
      lazy.read = function(stream) {
        engineWebFiles.ensure(stream.node);
        return ops.read.apply(null, arguments);
      };
      if (ops.mmap) {
        lazy.mmap = function(stream) {
          engineWebFiles.ensure(stream.node);
          return ops.mmap.apply(null, arguments);
        };
      }
      engineWebFiles.lazyOps = lazy;
      return lazy;
    },
    // A few at a time, in the index's order; the worker's cache serves them
    // once the site is installed.
    loadAll: function() {
      var next = 0, running = 0;
      var state = engineWebFiles.state, queue = engineWebFiles.waiting;
      function finish() {
        state.done = true;
        window.dispatchEvent(new Event('engine-files-loaded'));
      }
      function pump() {
        while (running < 4 && next < queue.length) {
          var node = queue[next++];
          if (node.contents) continue;
          running++;
          fetch(engineWebFiles.base + node.engineWebPath)
              .then(function(response) {
                if (!response.ok) throw new Error('HTTP ' + response.status);
                return response.arrayBuffer();
              })
              .then(function(node) {
                return function(buffer) { engineWebFiles.fill(node, new Uint8Array(buffer)); };
              }(node), function(node) {
                return function(error) {
                  state.failed++;
                  console.warn('files: cannot fetch ' + node.engineWebPath + ': ' + error);
                };
              }(node))
              .then(function() {
                running--;
                pump();
              });
        }
        if (running === 0 && next >= queue.length) finish();
      }
      pump();
    }
  },

  engine_web_add_later_files__deps: ['$engineWebFiles', '$FS'],
  engine_web_add_later_files: function(indexPtr, treePtr) {
    var tree = UTF8ToString(treePtr);
    var index;
    try {
      index = JSON.parse(FS.readFile(UTF8ToString(indexPtr), {encoding: 'utf8'})).files || [];
    } catch (e) {
      console.warn('files: no index of the later files: ' + e);
      return;
    }
    index.forEach(function(entry) {
      var path = String(entry[0]), size = Number(entry[1]);
      var slash = path.lastIndexOf('/');
      var folder = tree + (slash < 0 ? '' : '/' + path.substring(0, slash));
      FS.mkdirTree(folder);
      var node = FS.createFile(folder, path.substring(slash + 1), {}, true, false);
      node.usedBytes = size;
      node.engineWebPath = path;
      node.stream_ops = engineWebFiles.opsFor(node.stream_ops);
      engineWebFiles.waiting.push(node);
    });
    engineWebFiles.state.total = index.length;
    Module['engineWebFiles'] = engineWebFiles.state;
  },

  // What the page had transferred when the first frame was shown, then the
  // rest of the files.
  engine_web_first_frame__deps: ['$engineWebFiles'],
  engine_web_first_frame: function() {
    var bytes = 0, count = 0;
    performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
        .forEach(function(entry) {
          bytes += entry.transferSize || 0;
          count++;
        });
    engineWebFiles.state.firstFrame = {ms: performance.now(), bytes: bytes, requests: count};
    engineWebFiles.loadAll();
  },

  // Videos: one <video> element at a time, over the canvas, with a button
  // that closes it.
  $engineWebVideos: {
    next: 1,
    playing: {},
    place: function(box) {
      var canvas = Module['canvas'];
      var rect = canvas.getBoundingClientRect();
      box.style.left = rect.left + 'px';
      box.style.top = rect.top + 'px';
      box.style.width = rect.width + 'px';
      box.style.height = rect.height + 'px';
    }
  },

  engine_web_video_play__deps: ['$engineWebVideos'],
  engine_web_video_play: function(bytes, size) {
    var data = HEAPU8.slice(bytes, bytes + size);
    var url = URL.createObjectURL(new Blob([data], {type: 'video/mp4'}));
    var box = document.createElement('div');
    box.className = 'engine-video';
    box.style.cssText = 'position:fixed;z-index:10;background:#000;display:flex;align-items:center;justify-content:center';
    var video = document.createElement('video');
    video.src = url;
    video.autoplay = true;
    video.controls = true;
    video.playsInline = true;
    video.style.cssText = 'width:100%;height:100%;object-fit:contain';
    var close = document.createElement('button');
    close.textContent = '\u2715';
    close.setAttribute('aria-label', 'Close');
    close.style.cssText = 'position:absolute;top:8px;right:8px;z-index:11;font-size:24px;width:44px;height:44px;' +
        'border:0;border-radius:22px;background:rgba(0,0,0,0.6);color:#fff';
    box.appendChild(video);
    box.appendChild(close);
    engineWebVideos.place(box);
    document.body.appendChild(box);
    var handle = engineWebVideos.next++;
    var entry = {box: box, url: url, ended: false};
    var end = function() { entry.ended = true; };
    video.addEventListener('ended', end);
    video.addEventListener('error', end);
    close.addEventListener('click', end);
    entry.resize = function() { engineWebVideos.place(box); };
    window.addEventListener('resize', entry.resize);
    var started = video.play();
    if (started && started.catch) started.catch(function() { video.muted = true; video.play().catch(end); });
    engineWebVideos.playing[handle] = entry;
    return handle;
  },

  engine_web_video_ended__deps: ['$engineWebVideos'],
  engine_web_video_ended: function(handle) {
    var entry = engineWebVideos.playing[handle];
    return !entry || entry.ended ? 1 : 0;
  },

  engine_web_video_close__deps: ['$engineWebVideos'],
  engine_web_video_close: function(handle) {
    var entry = engineWebVideos.playing[handle];
    if (!entry) return;
    delete engineWebVideos.playing[handle];
    window.removeEventListener('resize', entry.resize);
    entry.box.remove();
    URL.revokeObjectURL(entry.url);
  },

  // Browsers let sound start only in a gesture, and a touch is one only when
  // it ends: SDL resumes its audio context once, at the first touchstart,
  // which on a phone is too early. Each gesture after that tries again while
  // the context does not run.
  engine_web_resume_audio_on_gesture: function() {
    var resume = function() {
      var context = Module['SDL2'] && Module['SDL2'].audioContext;
      if (context && context.state !== 'running' && context.state !== 'closed') context.resume();
    };
    ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function(name) {
      document.addEventListener(name, resume, true);
    });
  },

  // The note detector hears what the microphone hears, as on the desktop.
  // Browsers clean a microphone up for speech by default: echo cancelling,
  // noise suppression and automatic gain, which lifts a guitar until it
  // clips. SDL asks for plain {audio: true}; that request is made without
  // them.
  engine_web_raw_microphone: function() {
    var devices = navigator.mediaDevices;
    if (!devices || !devices.getUserMedia || devices.getUserMedia.engineWebRaw) return;
    var ask = devices.getUserMedia.bind(devices);
    var raw = function(constraints) {
      if (constraints && constraints.audio === true) {
        constraints = Object.assign({}, constraints, {
          audio: {echoCancellation: false, noiseSuppression: false, autoGainControl: false}
        });
      }
      return ask(constraints);
    };
    raw.engineWebRaw = true;
    devices.getUserMedia = raw;
  },

  // The page's script driver, under the program's name on the window:
  // run(text) answers with a promise of {status, output}. A script given
  // before the app has started waits for it.
  $engineWebScripts: {
    next: 1,
    pending: {},
    run: function(text) {
      return new Promise(function(resolve) {
        var id = engineWebScripts.next++;
        engineWebScripts.pending[id] = resolve;
        engineWebScripts.send(id, String(text));
      });
    },
    send: function(id, text) {
      var taken = Module['calledRun'] && Module['ccall']('engine_web_run_script', 'number', ['number', 'string'], [id, text]);
      if (!taken) setTimeout(function() { engineWebScripts.send(id, text); }, 50);
    }
  },
  engine_web_expose_scripts__deps: ['$engineWebScripts'],
  engine_web_expose_scripts: function(namePtr) {
    window[UTF8ToString(namePtr)] = { run: engineWebScripts.run };
  },
  engine_web_script_finished__deps: ['$engineWebScripts'],
  engine_web_script_finished: function(id, status, outputPtr) {
    var resolve = engineWebScripts.pending[id];
    delete engineWebScripts.pending[id];
    if (resolve) resolve({ status: status, output: UTF8ToString(outputPtr) });
  }
});
