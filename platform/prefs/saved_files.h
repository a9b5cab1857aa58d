#pragma once
// Keeping the data folder's files beyond the process. On the desktop a commit is on disk when
// SQLite returns and there is nothing more to do. In the browser the folder lives in the page's
// memory, mounted over its persistent storage (IndexedDB) before the game starts
// (saved_files.pre.js); each commit asks for the folder to be copied there, so a reload or a
// closed tab loses nothing that was committed. Where the browser refuses storage (a private
// window) the game plays on with its saves in memory, and says so once.

namespace engine::saved_files {

// Called by SQLite as each transaction commits. The copy waits until the page's thread is free,
// so it always takes the finished commit; commits that come while a copy runs share the next.
void Committed();

}  // namespace engine::saved_files
