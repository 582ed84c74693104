/*
 * Counts ProcessMessages calls that reach an installed hook, which captures a local and so must be
 * cleared before the test returns.
 */
#include "services/Messages.h"

#include <gtest/gtest.h>

TEST(MessagesTest, DispatchesThroughTheInstalledHookAndNothingWithout) {
  ProcessMessages();  // no hook: nothing happens
  int calls = 0;
  SetProcessMessagesHook([&] { ++calls; });
  ProcessMessages();
  ProcessMessages();
  EXPECT_EQ(calls, 2);
  SetProcessMessagesHook({});
  ProcessMessages();
  EXPECT_EQ(calls, 2);
}
