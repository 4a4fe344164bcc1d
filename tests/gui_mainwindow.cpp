#include "WindowFixture.h"

#include "SqlDataSet.h"
#include "uMain.h"
#include "uWordDM.h"

#include <QTest>

TEST_F(WindowFixture, JumpBoxOpensTheSetAndDrawsTheWord)
{
    start();
    jumpTo(QStringLiteral("abduct"));
    ASSERT_TRUE(dm->Word_Q->isActive());
    EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("abduct"));
    win->show();
    QTest::qWait(50);
    jumpTo(QStringLiteral("abduct"));
    QTest::qWait(1200);
    win->grab().save("/tmp/grab.png");
    qDebug() << win->RichWord_Lab->text() << win->Meanings_Lab->text() << win->Meanings_Lab->geometry()
             << win->Meanings_Lab->isVisible() << win->RichWord_Lab->geometry() << win->MarkupWord_Pnl->geometry();
}
