#include "WindowFixture.h"

#include "SqlDataSet.h"

#include <QKeyEvent>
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

// The search page and the morpheme-groups page answer the learner's Enter and choice.
TEST_F(WindowFixture, SearchAndMorphemeGroupsFollowTheLearner)
{
    start();
    win->show();
    win->SearchWord_Edt->setText(QStringLiteral("*spect"));
    QTest::keyClick(win->SearchWord_Edt, Qt::Key_Return);
    const int hits = dm->Query_Q->recordCount();
    EXPECT_GT(hits, 1);
    EXPECT_EQ(win->Fund_Lab->text(), QStringLiteral("Fund: %1 Words").arg(hits));

    jumpTo(QStringLiteral("a"));
    win->Word_PC->setCurrentWidget(win->Root_TS);
    EXPECT_EQ(dm->Word_DS->dataSet(), dm->RootWord_Q);
    win->MorphemeRoot_Rb->click();
    ASSERT_TRUE(dm->Root_Q->isActive());
    EXPECT_GT(dm->Root_Q->recordCount(), 0);
    for (int i = 0; i < dm->Root_Q->recordCount(); ++i)
        EXPECT_EQ(dm->Root_Q->valueAt(i, dm->Root_Q->fieldIndex(QStringLiteral("Class"))).toString(), "R");
    EXPECT_EQ(win->Morpheme_Lab->toolTip(),
              QStringLiteral("The Count of Related Morpheme Groups : %1").arg(dm->Root_Q->recordCount()));

    // A root jump makes the group whose morphemes begin with the text current, in any case.
    win->RootJump_Edt->setText(QStringLiteral("SPEC"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(win->RootJump_Edt, &press);
    EXPECT_TRUE(dm->Root_Q->asString(QStringLiteral("FactorString")).startsWith(QStringLiteral("spec"),
                                                                                Qt::CaseInsensitive));

    win->Word_PC->setCurrentWidget(win->Property_TS);
    EXPECT_EQ(dm->Word_DS->dataSet(), dm->Word_Q);
}
