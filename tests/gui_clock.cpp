// The learning window's clock: run speed, run steps, repetitions of the pronunciation, the sound
// files it finds, and the delayed meaning. Timer handlers are called directly; only the checks
// that a wait was or was not restarted look at a timer's remaining time.
#include "WindowFixture.h"

#include "SqlDataSet.h"
#include "TestDatabase.h"
#include "uMain.h"
#include "uWordDM.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace
{

// Creates or empties the file at path and writes four bytes, so that a file exists there. An
// ASSERT inside this void helper ends only the helper, not the calling test.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("RIFF");
}

} // namespace

// Every test drives the window's timer handlers and buttons by direct calls. The fixture's
// `sounds` list records each path the window plays, and the tests compare against that list.
class ClockTest : public WindowFixture
{
protected:
    // Starts the window on the whole word set at `word`, with a sound file for every word in the
    // sound folder, and without the meaning delay that the window starts with.
    void startOn(const QString &word, bool withSounds = true)
    {
        // start() opens no word set by itself; the clock test with no set relies on that, and
        // jumpTo below is what opens one.
        start();
        if (withSounds) {
            QDir(dir()).mkpath(QStringLiteral("WordWave"));
            // The file names are read straight from the test database, not through the window.
            // That way each word has a file under WordWaveDirectory whatever the window has
            // loaded.
            for (const QVariant &name :
                 queryColumn(dbPath(), QString::fromLatin1(kTestDatabaseKey),
                             QStringLiteral("select WaveFileName from Words")))
                touch(win->BasicParams.WordWaveDirectory + name.toString());
        }
        jumpTo(word);
        ASSERT_EQ(win->GetCurrentWord(), word);
        win->DelayDefinition_TimerTimer(); // the pending delay ends: the meaning shows
        // The jump and the ended delay may already have played the word. Clearing here means each
        // test counts only the sounds its own steps cause.
        sounds.clear();
        // Whole-second coarse timers may end up to a second late; the wait checks need the
        // exact deadline.
        for (QTimer *t : {win->Word_Timer, win->DelayDefinition_Timer})
            t->setTimerType(Qt::PreciseTimer);
    }

    QString waveOf(const QString &word) const
    {
        // Builds the same absolute path the window plays from the sound folder. This matches only
        // while WordWaveDirectory is dir() plus "/WordWave/", which the sound-folder test asserts.
        return QDir(dir()).filePath(
            QStringLiteral("WordWave/") +
            dbValue(QStringLiteral("select WaveFileName from Words where Word='%1'").arg(word))
                .toString());
    }

    // Picks items the way the learner does: the combo's choice fires its handler.
    static void pick(QComboBox *combo, const QString &text)
    {
        // findText returns -1 for an item the combo lacks, and the assert then stops the pick.
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        // setCurrentIndex alone does not emit activated, which Qt sends only on user interaction.
        // Emitting it by hand runs the window's handler as a real pick would.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Seconds are picked before times. The sound interval uses both values, and the second pick
    // sees the first one already applied.
    void setSpeed(int seconds, int times)
    {
        pick(win->Speed_Cbo, QString::number(seconds));
        pick(win->SoundTimes_Cbo, QString::number(times));
    }
    // Picks by position rather than by text. The delay items are labels such as "1.0" that are
    // awkward to look up by number.
    void pickDelay(int index)
    {
        win->DefinitionDelay_Cbo->setCurrentIndex(index);
        emit win->DefinitionDelay_Cbo->activated(index);
    }

    // Ticks the sound timer while it runs; the number of ticks is bounded.
    void drainSoundTimer()
    {
        // The bound of 20 keeps a timer that never stops from looping forever; the EXPECT below
        // then reports it.
        for (int i = 0; i < 20 && win->Sound_Timer->isActive(); ++i)
            win->Sound_TimerTimer();
        EXPECT_FALSE(win->Sound_Timer->isActive());
    }
};

TEST_F(ClockTest, RunSpeedSetsBothTimerIntervalsAndTheSettings)
{
    struct Case {
        int seconds, times, soundInterval;
    };
    // The sound interval is (S * 1000 - 500) / T, halves to the even neighbour.
    const Case cases[] = {{3, 2, 1250}, {3, 3, 833},  {1, 8, 62},
                          {1, 10, 50},  {3, 1, 2500}, {20, 7, 2786}};
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, " << c.times << " times");
        setSpeed(c.seconds, c.times);
        EXPECT_EQ(win->Word_Timer->interval(), c.seconds * 1000);
        // Traced from the cases: 1 s and 8 times gives (1000 - 500) / 8 = 62.5, which goes to the
        // even 62. 20 s and 7 times gives 19500 / 7 = 2785.7, which becomes 2786.
        EXPECT_EQ(win->Sound_Timer->interval(), c.soundInterval);
        EXPECT_EQ(win->BasicParams.SpeedSecondsPerWord, c.seconds);
        EXPECT_EQ(win->BasicParams.SoundTimesPerWord, c.times);
        EXPECT_FALSE(win->Word_Timer->isActive()) << "a speed change starts no run";
        EXPECT_FALSE(win->Sound_Timer->isActive());
    }
}

TEST_F(ClockTest, WithNoSetOpenTheFirstTickStopsTheRunAndNothingPlays)
{
    start();
    ASSERT_FALSE(dm->Word_Q->isActive());
    setSpeed(3, 2);
    win->Run_BtnClick();
    EXPECT_TRUE(win->Word_Timer->isActive());
    EXPECT_TRUE(win->Sound_Timer->isActive());
    // With no set open, the first tick stops both timers, although Run had started them.
    win->Word_TimerTimer();
    EXPECT_FALSE(win->Word_Timer->isActive());
    EXPECT_FALSE(win->Sound_Timer->isActive());
    // Neither navigation nor the sound button opens a set or plays anything while no set is open.
    win->Next_BtnClick();
    win->Last_BtnClick();
    win->Sound_BtnClick();
    EXPECT_FALSE(dm->Word_Q->isActive());
    EXPECT_TRUE(sounds.isEmpty());
}

TEST_F(ClockTest, RunStepShowsTheNextWordAndRepeatsItsSound)
{
    struct Case {
        int times;
    };
    // Each case starts a fresh window and ends with stop(), so the repetition count of one case
    // cannot leak into the next.
    for (const Case c : {Case{1}, Case{3}}) {
        SCOPED_TRACE(testing::Message() << c.times << " times per word");
        startOn(QStringLiteral("abduct"));
        setSpeed(10, c.times);
        win->Run_BtnClick();
        // A single step moves to record 2 and pronounces the new word at once. The remaining times
        // - 1 repetitions come from Sound_Timer ticks.
        win->Word_TimerTimer();
        const QString next = win->GetCurrentWord();
        EXPECT_EQ(dm->Word_Q->recNo(), 2);
        EXPECT_EQ(win->SoundsPlayed, 1);
        EXPECT_EQ(sounds, QStringList{waveOf(next)}) << "the new word is pronounced once";
        EXPECT_TRUE(win->Word_Timer->isActive());
        EXPECT_TRUE(win->Sound_Timer->isActive()) << "each step restarts the repetitions";
        drainSoundTimer();
        EXPECT_EQ(sounds.size(), c.times);
        EXPECT_EQ(sounds.count(waveOf(next)), c.times);
        EXPECT_TRUE(win->Word_Timer->isActive());
        stop();
    }
}

TEST_F(ClockTest, RunOnTheLastWordStopsAtTheFirstTickAndKeepsTheWord)
{
    startOn(QStringLiteral("volunteer"));
    // Confirms volunteer is the last record, so the first tick has no next word to move to.
    ASSERT_EQ(dm->Word_Q->recNo(), dm->Word_Q->recordCount());
    const QString card = win->RichWord_Lab->text();
    setSpeed(3, 2);
    win->Run_BtnClick();
    win->Word_TimerTimer();
    EXPECT_FALSE(win->Word_Timer->isActive());
    EXPECT_FALSE(win->Sound_Timer->isActive());
    EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("volunteer"));
    // The whole card text is compared, so any redraw of another word would show here.
    EXPECT_EQ(win->RichWord_Lab->text(), card);
}

TEST_F(ClockTest, MinimisedWindowSkipsStepsButKeepsTheRunAndItsRepetitions)
{
    startOn(QStringLiteral("abduct"));
    win->show();
    setSpeed(10, 3);
    win->Run_BtnClick();
    win->showMinimized();
    // While minimised, the tick leaves the word where it is but keeps both timers running.
    win->Word_TimerTimer();
    EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("abduct"));
    EXPECT_TRUE(win->Word_Timer->isActive());
    EXPECT_TRUE(win->Sound_Timer->isActive());
    win->Sound_TimerTimer();
    EXPECT_EQ(sounds, QStringList{waveOf(QStringLiteral("abduct"))})
        << "repetitions go on while minimised";

    win->showNormal();
    // The first tick after showNormal moves on, so nothing else is needed to resume the run.
    win->Word_TimerTimer();
    EXPECT_EQ(dm->Word_Q->recNo(), 2) << "the run resumes once restored";
    EXPECT_TRUE(win->Word_Timer->isActive());
}

TEST_F(ClockTest, RunDoesNotResetTheRepetitionCount)
{
    struct Case {
        int playedBefore, times, soundsOnRun;
    };
    // 0 after start-up: the word is pronounced up to the count before the first step.
    const Case cases[] = {{0, 3, 3}, {1, 3, 2}, {3, 3, 0}, {5, 3, 0}};
    startOn(QStringLiteral("abduct"));
    EXPECT_EQ(win->SoundsPlayed, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.playedBefore << " played, " << c.times << " times");
        setSpeed(10, c.times);
        // The count is set by hand to stand for earlier plays. With 1 played and 3 wanted, two
        // more play and the count ends at 3. With 5 played, nothing plays and it stays 5.
        win->SoundsPlayed = c.playedBefore;
        sounds.clear();
        win->Run_BtnClick();
        EXPECT_EQ(win->SoundsPlayed, c.playedBefore) << "Run leaves the count";
        EXPECT_TRUE(win->Sound_Timer->isActive());
        drainSoundTimer();
        EXPECT_EQ(sounds.size(), c.soundsOnRun);
        EXPECT_EQ(win->SoundsPlayed, std::max(c.playedBefore, c.times));
        // Pause stops the step timer so that the next case's Run starts from a stopped run.
        win->Pause_BtnClick();
        EXPECT_FALSE(win->Word_Timer->isActive());
    }
}

TEST_F(ClockTest, RunWhileRunningKeepsTheStepWaitAndWithOneSoundStopsRepetitions)
{
    startOn(QStringLiteral("abduct"));
    setSpeed(10, 2);
    win->Run_BtnClick();
    // 300 ms have passed on a 10000 ms wait. A remaining time of 9750 or less shows that the
    // second Run did not restart the wait.
    QTest::qWait(300);
    win->Run_BtnClick();
    EXPECT_TRUE(win->Word_Timer->isActive());
    EXPECT_LE(win->Word_Timer->remainingTime(), 9750) << "the wait for the next step went on";
    EXPECT_TRUE(win->Sound_Timer->isActive());

    setSpeed(10, 1);
    EXPECT_TRUE(win->Sound_Timer->isActive()) << "a speed change leaves the repetitions on";
    // With one sound per word, the second Run stops the repetitions but keeps the step timer
    // going.
    win->Run_BtnClick();
    EXPECT_FALSE(win->Sound_Timer->isActive());
    EXPECT_TRUE(win->Word_Timer->isActive());
}

TEST_F(ClockTest, SpeedChangeWhileRunningRestartsTheStepWait)
{
    startOn(QStringLiteral("abduct"));
    setSpeed(10, 3);
    win->Run_BtnClick();
    QTest::qWait(300);
    // Confirms that time has really passed, so the remaining time above 14000 below can only come
    // from a restart at 15000.
    ASSERT_LE(win->Word_Timer->remainingTime(), 9750);
    pick(win->Speed_Cbo, QStringLiteral("15"));
    EXPECT_TRUE(win->Word_Timer->isActive());
    EXPECT_EQ(win->Word_Timer->interval(), 15000);
    EXPECT_GT(win->Word_Timer->remainingTime(), 14000);
    pick(win->SoundTimes_Cbo, QStringLiteral("5"));
    EXPECT_TRUE(win->Sound_Timer->isActive());
    // The new count gives (15000 - 500) / 5 = 2900 on the repetitions already under way.
    EXPECT_EQ(win->Sound_Timer->interval(), 2900)
        << "the new count applies to repetitions under way";
}

TEST_F(ClockTest, EachDelayItemHoldsTheMeaningBackForItsTime)
{
    // One value in milliseconds for each item of the delay box, in item order. Item 1 is "1.0",
    // the default.
    const int delays[9] = {500, 1000, 1500, 2000, 2500, 3000, 4000, 5000, 6000};
    startOn(QStringLiteral("abduct"), false);
    // The box must be ticked, or the pick is not taken into the settings.
    win->DefinitionDelay_Chk->setChecked(true);
    for (int index = 0; index < 9; ++index) {
        SCOPED_TRACE(win->DefinitionDelay_Cbo->itemText(index).toStdString());
        pickDelay(index);
        EXPECT_EQ(win->BasicParams.DefinitionShowDealyIndex, index);
        EXPECT_TRUE(win->IsDefinitionDelayed());
        win->Next_BtnClick();
        EXPECT_TRUE(win->Meanings_Lab->isHidden());
        EXPECT_TRUE(win->DelayDefinition_Timer->isActive());
        EXPECT_EQ(win->DelayDefinition_Timer->interval(), delays[index]);
        // Ending the delay directly shows the meaning and stops its timer, with no real wait.
        win->DelayDefinition_TimerTimer();
        EXPECT_FALSE(win->Meanings_Lab->isHidden());
        EXPECT_FALSE(win->DelayDefinition_Timer->isActive());
    }
}

TEST_F(ClockTest, DelayBoxSelectsOneSecondWhenTickedAndClearsTheSettingWhenUnticked)
{
    startOn(QStringLiteral("abduct"), false);
    ASSERT_TRUE(win->DefinitionDelay_Chk->isChecked()) << "the default setting delays by 1.0 s";

    win->DefinitionDelay_Chk->setChecked(false);
    EXPECT_EQ(win->DefinitionDelay_Cbo->currentIndex(), -1);
    EXPECT_EQ(win->BasicParams.DefinitionShowDealyIndex, -1);
    EXPECT_FALSE(win->IsDefinitionDelayed());
    win->Next_BtnClick();
    EXPECT_FALSE(win->Meanings_Lab->isHidden());
    EXPECT_FALSE(win->DelayDefinition_Timer->isActive());

    pickDelay(0);
    EXPECT_EQ(win->DefinitionDelay_Cbo->currentIndex(), 0);
    EXPECT_EQ(win->BasicParams.DefinitionShowDealyIndex, -1)
        << "a pick while unticked is not taken";

    // Clearing the choice first makes ticking the box fall back to "1.0", index 1. The steps below
    // show that an existing choice is kept instead.
    win->DefinitionDelay_Cbo->setCurrentIndex(-1);
    win->DefinitionDelay_Chk->setChecked(true);
    EXPECT_EQ(win->DefinitionDelay_Cbo->currentText(), QStringLiteral("1.0"));
    EXPECT_EQ(win->BasicParams.DefinitionShowDealyIndex, 1);

    // A chosen item is kept when the box is ticked again.
    pickDelay(0);
    win->DefinitionDelay_Chk->setChecked(false);
    pickDelay(4);
    win->DefinitionDelay_Chk->setChecked(true);
    EXPECT_EQ(win->BasicParams.DefinitionShowDealyIndex, 4);
}

TEST_F(ClockTest, NewWordDuringADelayRestartsIt)
{
    startOn(QStringLiteral("abduct"), false);
    // Item 8 waits 6000 ms. After the 1000 ms pause, the remaining time is at most 5000, and a
    // restart lifts it above that.
    pickDelay(8);
    win->Next_BtnClick();
    // Far enough apart that a slow machine drawing the second word cannot hide the restart.
    QTest::qWait(1000);
    const int before = win->DelayDefinition_Timer->remainingTime();
    ASSERT_LE(before, 5000);
    win->Next_BtnClick();
    EXPECT_TRUE(win->Meanings_Lab->isHidden());
    EXPECT_GT(win->DelayDefinition_Timer->remainingTime(), before);
}

TEST_F(ClockTest, MeaningSwitchedOffDuringADelayStaysHiddenAndIsNotDelayedAfter)
{
    startOn(QStringLiteral("abduct"), false);
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    // Stops the pending delay timer, so that only the delay started by the Next click below is
    // running.
    win->DelayDefinition_Timer->stop();
    pickDelay(0);
    win->Next_BtnClick();
    ASSERT_TRUE(win->Meanings_Lab->isHidden());
    // F11 switches the meaning display off, both in its check box and in the settings.
    QTest::keyClick(win.get(), Qt::Key_F11);
    EXPECT_FALSE(win->ShowWordMeanings_Chk->isChecked());
    EXPECT_FALSE(win->BasicParams.ShowWordMeanings);
    // When the delay ends with the meaning off, the meaning stays hidden.
    win->DelayDefinition_TimerTimer();
    EXPECT_TRUE(win->Meanings_Lab->isHidden());

    win->Next_BtnClick();
    EXPECT_FALSE(win->DelayDefinition_Timer->isActive()) << "nothing to delay with the meaning off";
    EXPECT_TRUE(win->Meanings_Lab->isHidden());
}

TEST_F(ClockTest, SoundComesFromTheSoundFolderElseFromTheWordInTheProgramFolder)
{
    struct Case {
        bool inSoundFolder, inProgramFolder;
        const char *expected; // relative to the program folder; empty: nothing plays
    };
    // The folder in the sound settings is searched first, then the program folder. With neither
    // file present, nothing plays.
    const Case cases[] = {
        {true, true, "WordWave/abduct.wav"}, {false, true, "abduct.wav"}, {false, false, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.inSoundFolder << c.inProgramFolder);
        startOn(QStringLiteral("abduct"), false);
        QDir(dir()).mkpath(QStringLiteral("WordWave"));
        // The expected paths are built from dir(), so they hold only while the sound folder lies
        // in the program folder.
        ASSERT_EQ(win->BasicParams.WordWaveDirectory, dir() + QStringLiteral("/WordWave/"));
        if (c.inSoundFolder)
            touch(dir() + QStringLiteral("/WordWave/abduct.wav"));
        if (c.inProgramFolder)
            touch(dir() + QStringLiteral("/abduct.wav"));
        win->Sound_BtnClick();
        // An empty expected string means the `sounds` list must stay empty.
        const QStringList expected =
            *c.expected ? QStringList{QDir(dir()).filePath(QString::fromLatin1(c.expected))}
                        : QStringList{};
        EXPECT_EQ(sounds, expected);
        // Removing both files gives the next case a folder with neither file present.
        stop();
        QFile::remove(dir() + QStringLiteral("/WordWave/abduct.wav"));
        QFile::remove(dir() + QStringLiteral("/abduct.wav"));
    }
}
