// The last word of a set: however the learner reaches it (End, a jump past the end, stepping, a
// run that stops there), it is shown like any other word, and what the learner sees on the card
// can be pronounced and graded. A further step into the end does nothing twice.
#include "WindowFixture.h"

#include "QtPrinters.h"

#include "SqlDataSet.h"
#include "uMain.h"
#include "uWordDM.h"

#include <QButtonGroup>
#include <QFile>
#include <QTest>
#include <functional>

class LastWordTest;

struct ArrivalCase {
    const char *name;
    std::function<void(LastWordTest &)> arrive;
};

class LastWordTest : public WindowFixture, public ::testing::WithParamInterface<ArrivalCase>
{
public:
    using WindowFixture::jumpTo;
    using WindowFixture::win;

    QString wordFromEnd(int offset) const
    {
        return dbValue(QStringLiteral("SELECT Word FROM Words ORDER BY rowid DESC LIMIT 1 OFFSET %1").arg(offset))
            .toString();
    }
    using WindowFixture::wordValue;
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { typeKey(k, m); }
    int soundsOf(const QString &word) const
    {
        return int(sounds.filter(QStringLiteral("/") + word + QStringLiteral(".wav")).size());
    }
    // Starts on the word so many rows before the last.
    void startOn(int fromEnd)
    {
        start();
        const QString word = wordFromEnd(fromEnd);
        for (const QString &w : {wordFromEnd(0), wordFromEnd(1), wordFromEnd(2)}) {
            QFile f(tmp.filePath(w + QStringLiteral(".wav")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("RIFF");
        }
        showOn(word);
    }
};

TEST_P(LastWordTest, IsShownCountedPronouncedAndGradedLikeAnyOther)
{
    startOn(2);
    const QString last = wordFromEnd(0);
    const qint64 countBefore = wordValue(last, QStringLiteral("ShowCount")).toLongLong();
    sounds.clear();

    GetParam().arrive(*this);
    ASSERT_EQ(win->GetCurrentWord(), last);
    // Details, count and pronunciation of the word on the card, once.
    EXPECT_EQ(win->EnglishMeanings_Memo->toPlainText(), wordValue(last, QStringLiteral("EnglishMeanings")).toString());
    EXPECT_EQ(wordValue(last, QStringLiteral("ShowCount")).toLongLong(), countBefore + 1);
    EXPECT_EQ(soundsOf(last), 1) << sounds.join(u' ').toStdString();

    // A further step changes nothing and counts nothing.
    win->JumpTo_Edt->setFocus();
    key(Qt::Key_PageDown);
    key(Qt::Key_Plus, Qt::KeypadModifier);
    win->Word_TimerTimer();
    EXPECT_EQ(win->GetCurrentWord(), last);
    EXPECT_EQ(wordValue(last, QStringLiteral("ShowCount")).toLongLong(), countBefore + 1);
    EXPECT_EQ(soundsOf(last), 1);
    EXPECT_FALSE(win->Word_Timer->isActive());

    // F10, keypad 0 and the Sound button pronounce it.
    key(Qt::Key_F10);
    key(Qt::Key_0, Qt::KeypadModifier);
    QTest::mouseClick(win->Sound_Btn, Qt::LeftButton);
    EXPECT_EQ(soundsOf(last), 4);

    // The keypad and the level button grade it.
    key(Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(wordValue(last, QStringLiteral("LearnLevel")).toString(), QStringLiteral("A"));
    QTest::mouseClick(win->WordLevel_Btn, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(wordValue(last, QStringLiteral("LearnLevel")).toString(), QStringLiteral("B"));
    EXPECT_EQ(win->LearnLevel_Btns->checkedId(), 1);
    EXPECT_EQ(wordValue(last, QStringLiteral("ShowCount")).toLongLong(), countBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(
    , LastWordTest,
    ::testing::Values(ArrivalCase{"EndKey", [](LastWordTest &t) { t.key(Qt::Key_End); }},
                      ArrivalCase{"EndKeyTwice",
                                  [](LastWordTest &t) {
                                      t.key(Qt::Key_End);
                                      t.key(Qt::Key_End);
                                  }},
                      ArrivalCase{"JumpPastTheEnd", [](LastWordTest &t) { t.jumpTo(QStringLiteral("99999")); }},
                      ArrivalCase{"Steps",
                                  [](LastWordTest &t) {
                                      t.key(Qt::Key_PageDown);
                                      t.key(Qt::Key_PageDown);
                                  }},
                      ArrivalCase{"RunStoppedAtTheEnd",
                                  [](LastWordTest &t) {
                                      t.win->Run_BtnClick();
                                      for (int tick = 0; tick < 3; ++tick)
                                          t.win->Word_TimerTimer();
                                      EXPECT_FALSE(t.win->Word_Timer->isActive());
                                  }}),
    [](const auto &info) { return std::string(info.param.name); });
