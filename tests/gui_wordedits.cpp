// What the learner changes in a word through the bound controls: kept when the window closes
// before the set moves on, written back with the stored line breaks, and held to the width of
// its column.
#include "WindowFixture.h"

#include "SqlDataSet.h"
#include "uMain.h"
#include "uWordDM.h"

#include <QButtonGroup>
#include <QTest>
#include <functional>

// Adds one typing helper to WindowFixture. Each test starts the main window on a word with
// startShownOn, works its bound controls, and then reads the stored row with wordValue to see what
// reached the database.
class WordEditsTest : public WindowFixture
{
protected:
    // Typed at the end of the memo, key by key.
    void typeAtEnd(QPlainTextEdit *memo, const QString &text)
    {
        // Focus comes first so that the key clicks reach this memo and no other widget.
        memo->setFocus();
        // Moving to the end appends the text to the stored value instead of replacing it.
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, text);
    }
};

TEST_F(WordEditsTest, AGradeClickedBeforeClosingIsKeptAtTheNextStart)
{
    // Each way ends the window differently. The first calls close(); the second does nothing, so
    // the window is ended only by stop().
    const struct {
        const char *name;
        std::function<void(TMain_Frm *)> close;
    } ways[] = {{"close box", [](TMain_Frm *w) { w->close(); }},
                {"window destroyed without a close", [](TMain_Frm *) {}}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        startShownOn(QStringLiteral("abduct"));
        // The word starts at "C", so a stored "A" can only come from the click below.
        ASSERT_EQ(wordValue(QStringLiteral("abduct"), QStringLiteral("LearnLevel")).toString(), "C");
        win->Word_PC->setCurrentWidget(win->Property_TS);
        QAbstractButton *mastered = win->LearnLevel_Btns->button(0);
        // The click lands 5 pixels in from the left edge, at mid height. Button id 0 is the grade
        // that is stored as "A", as the check after stop() shows.
        QTest::mouseClick(mastered, Qt::LeftButton, {}, QPoint(5, mastered->height() / 2));
        ASSERT_TRUE(mastered->isChecked());
        way.close(win.get());
        stop();
        // This is read after stop(), so the grade must have been posted while the window closed.
        EXPECT_EQ(wordValue(QStringLiteral("abduct"), QStringLiteral("LearnLevel")).toString(), "A");

        startShownOn(QStringLiteral("abduct"));
        // The restarted window reads the stored "A" back into the same button.
        EXPECT_EQ(win->LearnLevel_Btns->checkedId(), 0);
        // Back to New for the next way.
        dm->Word_Q->edit();
        dm->Word_Q->setValue(QStringLiteral("LearnLevel"), QStringLiteral("C"));
        dm->Word_Q->post();
        stop();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
}

TEST_F(WordEditsTest, AChangeTheDatabaseRefusesAtCloseIsReported)
{
    // The trigger makes any update of MemoryHelp fail, so the post that the close attempts must
    // fail. It is queued in extraSql before startShownOn.
    extraSql << QStringLiteral("CREATE TRIGGER RefuseMemoryHelp BEFORE UPDATE OF MemoryHelp ON Words "
                               "BEGIN SELECT RAISE(ABORT, 'memory help is locked'); END");
    startShownOn(QStringLiteral("abduct"));
    win->Word_PC->setCurrentWidget(win->Property_TS);
    typeAtEnd(win->MemoryHelp_DBMemo, QStringLiteral("note"));
    // Typing put the dataset into edit state, so the close has a pending change to post.
    ASSERT_TRUE(dm->Word_Q->isEditing());
    win->close();
    // Exactly one message is shown, and it carries both the window's own wording and the text
    // raised by the database.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("could not be saved"))) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("memory help is locked"))) << messages.first().toStdString();
    stop();
    // stop() must not report the same failure a second time.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(WordEditsTest, AMemoKeepsTheStoredLineBreaks)
{
    const struct {
        const char *name;
        const char *stored;
    } cases[] = {{"CRLF", "first\r\nsecond"}, {"LF", "first\nsecond"}, {"CR", "first\rsecond"}};
    const char *words[] = {"abduct", "accredit", "adversity"};
    // This builds one UPDATE per word. Raw CR and LF are swapped for <CR> and <LF> markers in the
    // SQL literal and turned back by replace() and char(). For example, "first\r\nsecond" is
    // written as 'first<CR><LF>second' and stored as first, CR, LF, second.
    for (int i = 0; i < 3; ++i)
        extraSql << QStringLiteral("UPDATE Words SET MemoryHelp=replace(replace('%1', '<CR>', char(13)), '<LF>', "
                                   "char(10)) WHERE Word='%2'")
                        .arg(QString::fromLatin1(cases[i].stored)
                                 .replace(QLatin1Char('\r'), QStringLiteral("<CR>"))
                                 .replace(QLatin1Char('\n'), QStringLiteral("<LF>")),
                             QLatin1String(words[i]));
    startShownOn(QStringLiteral("abduct"));
    win->Word_PC->setCurrentWidget(win->Property_TS);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        jumpTo(QLatin1String(words[i]));
        typeAtEnd(win->MemoryHelp_DBMemo, QStringLiteral("!"));
        QTest::keyClick(win->MemoryHelp_DBMemo, Qt::Key_PageDown); // the next word: the edit is posted
        // The expected value keeps the stored break style. For example, the CR case must read back
        // as "first\rsecond!" and must not become CRLF.
        EXPECT_EQ(wordValue(QLatin1String(words[i]), QStringLiteral("MemoryHelp")).toString(),
                  QString::fromLatin1(cases[i].stored) + QLatin1Char('!'));
    }
}

TEST_F(WordEditsTest, TypingStopsAtTheColumnsWidth)
{
    startShownOn(QStringLiteral("abduct"));
    // The Edit page's edits.
    win->Word_PC->setCurrentWidget(win->Edit_TS);
    const QString longText(300, QLatin1Char('m'));
    // Selecting all makes the typed text replace the current value.
    win->EnglishMeanings_DBEdit->selectAll();
    win->EnglishMeanings_DBEdit->setFocus();
    QTest::keyClicks(win->EnglishMeanings_DBEdit, longText);
    // Of 300 typed characters, only 255 are kept.
    EXPECT_EQ(win->EnglishMeanings_DBEdit->text().size(), 255);
    win->Root_DBEdit->selectAll();
    win->Root_DBEdit->setFocus();
    QTest::keyClicks(win->Root_DBEdit, QStringLiteral("abcdefghijklmnopqrst"));
    // Of 20 typed letters, only the first 16 are kept.
    EXPECT_EQ(win->Root_DBEdit->text(), QStringLiteral("abcdefghijklmnop"));

    // The memory-help memo, its line break counted as stored (two characters).
    win->Word_PC->setCurrentWidget(win->Property_TS);
    win->MemoryHelp_DBMemo->setFocus();
    win->MemoryHelp_DBMemo->selectAll();
    QTest::keyClicks(win->MemoryHelp_DBMemo, QString(250, QLatin1Char('a')));
    QTest::keyClick(win->MemoryHelp_DBMemo, Qt::Key_Return);
    QTest::keyClicks(win->MemoryHelp_DBMemo, QStringLiteral("bcdefgh"));
    // 250 letters, plus a break that counts as two, plus "bcd" makes 255. That is why "efgh" is
    // refused.
    EXPECT_EQ(win->MemoryHelp_DBMemo->toPlainText(), QString(250, QLatin1Char('a')) + QStringLiteral("\nbcd"));

    QTest::keyClick(win->MemoryHelp_DBMemo, Qt::Key_PageDown);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_FALSE(dm->Word_Q->isEditing());
    // The memo's single "\n" is written back as "\r\n", which is the stored form that the width
    // counted.
    EXPECT_EQ(wordValue(QStringLiteral("abduct"), QStringLiteral("MemoryHelp")).toString(),
              QString(250, QLatin1Char('a')) + QStringLiteral("\r\nbcd"));
    EXPECT_EQ(wordValue(QStringLiteral("abduct"), QStringLiteral("EnglishMeanings")).toString(), longText.left(255));
    EXPECT_EQ(wordValue(QStringLiteral("abduct"), QStringLiteral("Root")).toString(), QStringLiteral("abcdefghijklmnop"));
}
