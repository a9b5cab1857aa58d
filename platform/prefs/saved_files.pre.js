// Mounts the game's data folder over the page's persistent storage and reads it in before the
// game starts (the folder is the one platform/window/preference_folder_web.cpp names), and
// copies it back out when the game has committed (platform/prefs/saved_files_web.cpp). Where
// storage is refused (a private window, a full disk, a browser setting), the folder stays in
// memory and the game says so once; it still plays.
Module.preRun = [].concat(Module.preRun || [], () => {
  const folder = "/saves";
  const reason = (error) => String((error && error.message) || error);
  const saves = (Module.orvaneSaves = {refused: "", failure: "", syncing: false, again: false});
  // A copy waits for the page's thread, so it takes the finished commit; commits that come
  // while one runs share the next.
  saves.syncSoon = () => {
    if (saves.refused) return;
    if (saves.syncing) {
      saves.again = true;
      return;
    }
    saves.syncing = true;
    setTimeout(() => FS.syncfs(false, (error) => {
      saves.syncing = false;
      saves.failure = error ? reason(error) : "";
      if (saves.again) {
        saves.again = false;
        saves.syncSoon();
      }
    }), 0);
  };
  FS.mkdir(folder);
  try {
    if (typeof indexedDB === "undefined") throw new Error("no IndexedDB in this browser");
    FS.mount(IDBFS, {}, folder);
  } catch (error) {
    saves.refused = reason(error);
    return;
  }
  addRunDependency("saved data");
  FS.syncfs(true, (error) => {
    if (error) saves.refused = reason(error);
    removeRunDependency("saved data");
  });
});
