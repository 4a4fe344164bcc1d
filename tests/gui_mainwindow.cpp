#include "WindowFixture.h"

#include "SqlDataSet.h"

#include <QTest>

// The learning program from start-up to the first word on the card, shown as a learner sees it.
TEST_F(WindowFixture, JumpBoxOpensTheSetAndDrawsTheWord)
{
    start();
    win->show();
    jumpTo(QStringLiteral("abduct"));
    ASSERT_TRUE(dm->Word_Q->isActive());
    EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("abduct"));
    // The word is drawn in its pieces (prefix ab, root duct) and its meaning is under it.
    EXPECT_TRUE(win->RichWord_Lab->text().contains(QStringLiteral(">ab<")));
    EXPECT_TRUE(win->RichWord_Lab->text().contains(QStringLiteral(">duct<")));
    EXPECT_TRUE(win->Meanings_Lab->text().startsWith(QStringLiteral("to take someone away")));
    // The labels stay on the card.
    for (QWidget *label : {static_cast<QWidget *>(win->Meanings_Lab), static_cast<QWidget *>(win->RichWord_Lab)})
        EXPECT_TRUE(win->MarkupWord_Pnl->rect().contains(label->geometry())) << label->objectName().toStdString();
}
