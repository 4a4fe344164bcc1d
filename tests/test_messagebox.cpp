/*
 * Checks that a responder set with setMessageResponder gets the text, caption, buttons and icon,
 * and that messageBox returns its answer instead of showing a box.
 */
#include "MessageBox.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(MessageBox, ResponderAnswersInsteadOfModalBox)
{
    MessageRequest seen;
    setMessageResponder([&](const MessageRequest &r) {
        seen = r;
        return MsgAnswer::No;
    });
    EXPECT_EQ(messageBox(nullptr, "Sure?", "Lexomantis", MsgButtons::YesNo, MsgIcon::Question),
              MsgAnswer::No);
    EXPECT_EQ(seen.text, "Sure?");
    EXPECT_EQ(seen.caption, "Lexomantis");
    EXPECT_EQ(seen.buttons, MsgButtons::YesNo);
    EXPECT_EQ(seen.icon, MsgIcon::Question);
    setMessageResponder({});
}
