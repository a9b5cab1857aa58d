// Sessions in a real window: the window losing the focus ends the session, regaining it starts
// another, as a phone's trip to the background does.

#include "platform/window/synthetic_focus.h"
#include "services/core/ov_manager.h"
#include "services/monetisation/analytics_manager.h"
#include "services/monetisation/session_outbox.h"
#include "tests/e2e/windowed_game.h"

namespace Orvane::windowed {
namespace {

TEST(SessionWindow, LosingAndRegainingTheFocusEndsOneSessionAndStartsAnotherWithANewKey) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  WindowedGame game;
  ASSERT_TRUE(game.Open());
  game.RunFrames(5);
  Velmora::AnalyticsManager& analytics = Live(Velmora::OVManager::instance()->analyticsManager().Get());
  const std::string first = analytics.GetSession().key;
  const Velmora::SessionOutbox& outbox = Live(analytics.Outbox());
  ASSERT_EQ(outbox.Waiting(), 0u);

  engine::PostFocusChange(false);
  game.RunFrames(3);
  ASSERT_EQ(outbox.Waiting(), 1u) << "the session ended when the window lost the focus";
  EXPECT_EQ(outbox.Store().Entries()[0].key, first);
  engine::PostFocusChange(true);
  game.RunFrames(3);
  EXPECT_NE(analytics.GetSession().key, first);
  EXPECT_EQ(outbox.Waiting(), 1u) << "the new session is open, not ended";
}

}  // namespace
}  // namespace Orvane::windowed
