#include "platform/prefs/document_outbox.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/scene/log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A data folder the game may not write to: what was queued is still there to send, new documents
// still queue for the session, and that is one warning, not one error per document.
TEST(DocumentOutboxTest, AnOutboxThatCannotBeWrittenQueuesInMemoryWithOneWarning) {
  testing::TempDir dir;
  const std::string path = (dir / "outbox.sqlite").string();
  ASSERT_TRUE(DocumentOutbox::Open(path, {})->Put("earlier", R"({"n":1})", false));
  fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const int result = testing::RunUnprivileged([&] {
    LogCapture capture;
    log::SetConsole(false);
    log::AddSink(capture);
    auto outbox = DocumentOutbox::Open(path, {});
    if (!outbox) return 11;
    if (outbox->Entries().size() != 1 || outbox->Text(outbox->Entries()[0].id) != R"({"n":1})") return 12;
    for (int i = 0; i < 3; ++i) {
      if (!outbox->Put("session", R"({"n":2})", i < 2)) return 13;
    }
    outbox->Remove(outbox->Entries()[0].id);
    if (outbox->Entries().size() != 1 || outbox->Entries()[0].key != "session") return 14;
    if (capture.Lines().size() != 1 || capture.Lines()[0].level != LogLevel::Warning) return 15;
    if (capture.Count("cannot be written") != 1) return 16;
    return 0;
  });
  fs::permissions(dir.Path(), fs::perms::owner_all);
  EXPECT_EQ(result, 0);
  const auto reopened = DocumentOutbox::Open(path, {});
  ASSERT_EQ(reopened->Entries().size(), 1u);
  EXPECT_EQ(reopened->Entries()[0].key, "earlier") << "the file is as it was";
}

}  // namespace
}  // namespace engine
