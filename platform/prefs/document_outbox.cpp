#include "platform/prefs/document_outbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include "platform/prefs/saved_data_writer.h"
#include "platform/prefs/sqlite_file.h"
#include "platform/scene/log.h"

namespace engine {
namespace {

using sqlite_file::ColumnText;
using sqlite_file::Connection;
using sqlite_file::OpenStatus;
using sqlite_file::Statement;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS documents(id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "key TEXT NOT NULL UNIQUE, text TEXT NOT NULL, open INTEGER NOT NULL);";

}  // namespace

// The file is shared by two threads: the writer commits through put, closeOpen and erase, and
// the frame thread reads through select. The connection serialises them (SQLite's default
// threading mode, asked for by name where it is opened).
struct DocumentOutbox::Database {
  // A text put but not committed yet, with the number of its put: a later put of the same
  // document must not be forgotten when an earlier one commits.
  struct Unwritten {
    std::uint64_t put = 0;
    std::shared_ptr<const std::string> text;
  };

  Connection db;  // first, so the statements are finalized before it closes
  Statement put;
  Statement closeOpen;
  Statement select;
  Statement erase;
  std::string error;  // why opening failed
  std::string filePath;  // for its log lines
  std::mutex unwrittenLock;
  std::map<std::int64_t, Unwritten> unwritten;
  std::uint64_t puts = 0;  // the frame thread's count, numbering them

  OpenStatus Connect(const std::string& path) {
    sqlite3* raw = nullptr;
    int rc = sqlite_file::OpenForWriting(path, &raw);
    // Takes ownership before rc is checked: SQLite can hand back a handle even when opening fails,
    // and it must still be closed and asked for its error message.
    db.reset(raw);
    if (rc == sqlite_file::kWriteProtected) {
      error = "the file is write-protected";
      return OpenStatus::Locked;
    }
    if (rc != SQLITE_OK) return Failure(rc);
    if ((rc = sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return Failure(rc);
    if (const OpenStatus status = QuickCheck(); status != OpenStatus::Ok) return status;
    return PrepareStatements();
  }

  // For a file that cannot be written: the queue lives in memory for the session, starting from
  // what the file holds, so queued documents are still sent and new ones still queue.
  OpenStatus ConnectInMemory(const std::string& path) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2("file::memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) return Failure(rc);
    if ((rc = sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return Failure(rc);
    if (std::filesystem::exists(path)) {
      for (const bool immutable : {false, true}) {
        Statement attach;
        if (Prepare("ATTACH DATABASE ?1 AS saved", attach) != SQLITE_OK) break;
        const std::string uri = sqlite_file::ReadOnlyUri(path, immutable);
        sqlite3_bind_text(attach.get(), 1, uri.data(), static_cast<int>(uri.size()), SQLITE_STATIC);
        if (sqlite3_step(attach.get()) != SQLITE_DONE) continue;
        attach.reset();  // no statement may be pending when the file is detached
        const int copied = sqlite3_exec(db.get(), "INSERT INTO documents SELECT id, key, text, open FROM saved.documents;",
                                        nullptr, nullptr, nullptr);
        sqlite3_exec(db.get(), "DETACH DATABASE saved;", nullptr, nullptr, nullptr);
        if (copied == SQLITE_OK) break;
      }
    }
    return PrepareStatements();
  }

  OpenStatus PrepareStatements() {
    int rc = SQLITE_OK;
    if ((rc = Prepare("INSERT INTO documents(id, key, text, open) VALUES(?4, ?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET text = excluded.text, open = excluded.open",
                      put)) != SQLITE_OK ||
        (rc = Prepare("UPDATE documents SET open = 0 WHERE open != 0", closeOpen)) != SQLITE_OK ||
        (rc = Prepare("SELECT text FROM documents WHERE id = ?1", select)) != SQLITE_OK ||
        (rc = Prepare("DELETE FROM documents WHERE id = ?1", erase)) != SQLITE_OK) {
      return Failure(rc);
    }
    return OpenStatus::Ok;
  }

  // On the writer: runs a prepared write; logs `what` could not be done when it did not commit.
  bool Run(sqlite3_stmt* statement, const std::string& what) {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    if (!done) log::Error("outbox: " + what + " " + filePath + ": " + sqlite3_errmsg(db.get()));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return done;
  }

  // On the writer: commits one put; its text leaves memory unless a later put replaced it.
  void Put(std::int64_t id, const std::string& key, const Unwritten& document, bool open) {
    sqlite3_bind_text(put.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(put.get(), 2, document.text->data(), static_cast<int>(document.text->size()), SQLITE_STATIC);
    sqlite3_bind_int(put.get(), 3, open ? 1 : 0);
    sqlite3_bind_int64(put.get(), 4, id);
    if (!Run(put.get(), "could not keep the document " + key + " (it stays queued for this run) in")) return;
    const std::lock_guard held(unwrittenLock);
    const auto found = unwritten.find(id);
    if (found != unwritten.end() && found->second.put == document.put) unwritten.erase(found);
  }

  // On the writer.
  void Erase(std::int64_t id) {
    sqlite3_bind_int64(erase.get(), 1, id);
    Run(erase.get(), "cannot remove a sent or dropped document from");
  }

 private:
  OpenStatus Failure(int rc) { return sqlite_file::Classify(db.get(), rc, error); }
  int Prepare(const char* sql, Statement& statement) { return sqlite_file::Prepare(db.get(), sql, statement); }
  OpenStatus QuickCheck() { return sqlite_file::QuickCheck(db.get(), error); }
};

std::unique_ptr<DocumentOutbox> DocumentOutbox::Open(const std::string& path, OutboxLimits limits, SavedDataWriter* writer) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  auto database = std::make_shared<Database>();
  OpenStatus status = database->Connect(path);
  if (status == OpenStatus::Corrupt) {
    const std::string reason = database->error;
    sqlite3_db_config(database->db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    database = std::make_shared<Database>();
    const std::string kept = sqlite_file::SetAside(path, error);
    if (kept.empty()) {
      log::Error("outbox: " + path + " is damaged (" + reason + ") and cannot be moved aside: " + error.message());
      return nullptr;
    }
    log::Error("outbox: " + path + " is damaged (" + reason + "); kept it as " + kept + " and started an empty outbox");
    status = database->Connect(path);
  }
  if (status == OpenStatus::Locked) {
    const std::string why = database->error;
    database = std::make_shared<Database>();
    status = database->ConnectInMemory(path);
    if (status == OpenStatus::Ok) {
      log::Warning("outbox: " + path + " cannot be written (" + why +
                   "); documents are queued in memory and sent this session only");
    }
  }
  if (status != OpenStatus::Ok) {
    log::Error("outbox: cannot open " + path + ": " + database->error);
    return nullptr;
  }
  database->filePath = path;
  std::unique_ptr<DocumentOutbox> outbox(new DocumentOutbox(path, limits, std::move(database), writer));
  outbox->Load();
  return outbox;
}

DocumentOutbox::DocumentOutbox(std::string path, OutboxLimits limits, std::shared_ptr<Database> database,
                               SavedDataWriter* writer)
    : path_(std::move(path)),
      limits_(limits),
      database_(std::move(database)),
      ownWriter_(writer ? nullptr : std::make_unique<SavedDataWriter>()),
      writer_(writer ? writer : ownWriter_.get()) {}

// The file is closed by the writer, after the commits before it: closing folds the journal into
// the file, a write like any other. A writer of its own does all that before it goes.
DocumentOutbox::~DocumentOutbox() {
  writer_->Hand([database = std::move(database_)] {});
}

void DocumentOutbox::Load() {
  entries_.clear();
  bytes_ = 0;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(database_->db.get(), "SELECT id, key, length(CAST(text AS BLOB)), open FROM documents ORDER BY id",
                         -1, &raw, nullptr) != SQLITE_OK) {
    log::Error("outbox: cannot read " + path_ + ": " + sqlite3_errmsg(database_->db.get()));
    return;
  }
  const Statement rows(raw);
  while (sqlite3_step(raw) == SQLITE_ROW) {
    OutboxEntry entry{sqlite3_column_int64(raw, 0), ColumnText(raw, 1), static_cast<std::size_t>(sqlite3_column_int64(raw, 2)),
                      sqlite3_column_int(raw, 3) != 0};
    bytes_ += entry.bytes;
    nextId_ = std::max(nextId_, entry.id + 1);
    entries_.push_back(std::move(entry));
  }
  // Ids are never given twice, not even those of documents already sent.
  Statement sequence;
  if (sqlite_file::Prepare(database_->db.get(), "SELECT seq FROM sqlite_sequence WHERE name = 'documents'", sequence) ==
          SQLITE_OK &&
      sqlite3_step(sequence.get()) == SQLITE_ROW) {
    nextId_ = std::max<std::int64_t>(nextId_, sqlite3_column_int64(sequence.get(), 0) + 1);
  }
}

bool DocumentOutbox::Put(const std::string& key, const std::string& text, bool open) {
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const OutboxEntry& e) { return e.key == key; });
  if (found != entries_.end()) {
    bytes_ = bytes_ - found->bytes + text.size();
    found->bytes = text.size();
    found->open = open;
  } else {
    entries_.push_back({nextId_++, key, text.size(), open});
    bytes_ += text.size();
    found = std::prev(entries_.end());
  }
  const Database::Unwritten document{++database_->puts, std::make_shared<const std::string>(text)};
  const std::int64_t id = found->id;
  {
    const std::lock_guard held(database_->unwrittenLock);
    database_->unwritten.insert_or_assign(id, document);
  }
  writer_->Hand([database = database_, id, key, document, open] { database->Put(id, key, document, open); });
  Trim();
  return true;
}

std::vector<OutboxEntry>::iterator DocumentOutbox::Drop(std::vector<OutboxEntry>::iterator entry) {
  const std::int64_t id = entry->id;
  {
    const std::lock_guard held(database_->unwrittenLock);
    database_->unwritten.erase(id);
  }
  writer_->Hand([database = database_, id] { database->Erase(id); });
  bytes_ -= entry->bytes;
  return entries_.erase(entry);
}

void DocumentOutbox::Trim() {
  int dropped = 0;
  while (entries_.size() > 1 && (static_cast<int>(entries_.size()) > limits_.maxDocuments || bytes_ > limits_.maxBytes)) {
    Drop(entries_.begin());
    ++dropped;
  }
  if (dropped > 0) {
    log::Warning("outbox: " + path_ + " is full (" + std::to_string(limits_.maxDocuments) + " documents, " +
                 std::to_string(limits_.maxBytes) + " bytes): dropped the " + std::to_string(dropped) +
                 " oldest document" + (dropped == 1 ? "" : "s"));
  }
}

int DocumentOutbox::CloseLeftOpen() {
  const int open = static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const OutboxEntry& e) { return e.open; }));
  if (open == 0) return 0;
  writer_->Hand([database = database_] { database->Run(database->closeOpen.get(), "cannot close the open documents of"); });
  for (OutboxEntry& entry : entries_) entry.open = false;
  return open;
}

std::optional<std::string> DocumentOutbox::Text(std::int64_t id) const {
  {
    const std::lock_guard held(database_->unwrittenLock);
    if (const auto found = database_->unwritten.find(id); found != database_->unwritten.end()) return *found->second.text;
  }
  // Not in memory: committed, so the file has it (or never had it: the index does not know it).
  sqlite3_stmt* select = database_->select.get();
  sqlite3_bind_int64(select, 1, id);
  std::optional<std::string> text;
  const int rc = sqlite3_step(select);
  if (rc == SQLITE_ROW) {
    text = ColumnText(select, 0);
  } else if (rc != SQLITE_DONE) {
    log::Error("outbox: cannot read a document of " + path_ + ": " + sqlite3_errmsg(database_->db.get()));
  }
  sqlite3_reset(select);
  sqlite3_clear_bindings(select);
  return text;
}

void DocumentOutbox::Remove(std::int64_t id) {
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const OutboxEntry& e) { return e.id == id; });
  if (found == entries_.end()) return;
  Drop(found);
}

void DocumentOutbox::Flush() { writer_->Drain(); }

}  // namespace engine
