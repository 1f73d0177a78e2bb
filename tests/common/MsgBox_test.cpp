/*
 * Queues two scripted answers, checks that ShowMessage returns them in the order asked, and that a
 * third, unscripted box still gets recorded but is counted as unexpected.
 */
#include "common/MsgBox.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

using namespace kes;

TEST(MsgBox, ScriptAnswersInOrderAndFlagsTheUnexpected) {
    test::ScriptedMessages script;
    script.expect("First", MsgAnswer::Yes);
    // The third argument is a piece of the text; the box shown next carries "with part in it".
    script.expect("Second", MsgAnswer::Cancel, "part");
    EXPECT_EQ(ShowMessage(nullptr, "First", "a", MsgIcon::Question, MsgButtons::YesNo),
              MsgAnswer::Yes);
    EXPECT_EQ(ShowMessage(nullptr, "Second", "with part in it", MsgIcon::Question,
                          MsgButtons::OkCancel),
              MsgAnswer::Cancel);
    EXPECT_TRUE(script.allShown());
    EXPECT_EQ(script.unexpected(), 0);
    // No answer is queued for this box, so it raises unexpected() by one.
    ShowMessage(nullptr, "Third", "nobody asked");
    EXPECT_EQ(script.unexpected(), 1);
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[1].icon, MsgIcon::Question);
}
