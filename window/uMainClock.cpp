/*
 * Runs the timed walk through the word set, repeats each word's pronunciation and delays the
 * showing of its meaning. Word_Timer steps to the next record every SpeedSecondsPerWord seconds.
 * Sound_Timer replays the current word until SoundTimesPerWord plays are counted in SoundsPlayed.
 * SetRunSpeed sets both intervals, and the Run and Pause buttons and the word tick start and stop
 * both timers. A pronunciation is a wave file found from the record's file name or from the word
 * itself. The meaning delay keeps one of nine lengths, picked by a checkbox and combo, as an index
 * in BasicParams.
 */
#include "uMain.h"
#include "uMainShared.h"

#include "SoundPlayer.h"
#include "SqlDataSet.h"

#include <QFileInfo>

// ------------------------------------------------------------------------------------------------
// The clock: timed run, pronunciation, definition delay

void TMain_Frm::SetRunSpeed(int Seconds, int Times)
{
    BasicParams.SpeedSecondsPerWord = Seconds;
    BasicParams.SoundTimesPerWord = Times;
    const bool running = Word_Timer->isActive();
    Word_Timer->stop();
    Word_Timer->setInterval(Seconds * 1000);
    // Only a timer that was running before is restarted, so changing the speed while paused does
    // not start a run.
    if (running)
        Word_Timer->start();
    // The repeats share the word's time less 500 ms. For example, Seconds 5 and Times 3 give (5000
    // - 500) / 3 = 1500 ms. Times 0 gives 0, and a negative result such as Seconds 0 is clamped to
    // 0.
    const int interval = Times != 0 ? RoundHalfEven((Seconds * 1000.0 - 400 - 100) / Times) : 0;
    const bool soundRunning = Sound_Timer->isActive();
    Sound_Timer->setInterval(std::max(0, interval));
    if (soundRunning)
        Sound_Timer->start();
}

void TMain_Frm::Speed_CboChange()
{
    SetRunSpeed(Speed_Cbo->currentText().toInt(), SoundTimes_Cbo->currentText().toInt());
}

void TMain_Frm::Run_BtnClick()
{
    if (!Word_Timer->isActive())
        Word_Timer->start();
    // The repeat timer runs only when a word is heard more than once. With one play per word, a
    // repeat timer left over from an earlier setting is stopped.
    if (SoundTimes_Cbo->currentText().toInt() > 1) {
        if (!Sound_Timer->isActive())
            Sound_Timer->start();
    } else {
        Sound_Timer->stop();
    }
}

void TMain_Frm::Pause_BtnClick()
{
    Word_Timer->stop();
    Sound_Timer->stop();
    // Also cancels a restart that a running sound pause would otherwise do when it ends.
    FRestartSoundTimerAfterPause = false;
}

void TMain_Frm::Last_BtnClick()
{
    StepWordSet([](SqlDataSet *ds) { ds->prior(); });
}

void TMain_Frm::Next_BtnClick()
{
    StepWordSet([](SqlDataSet *ds) { ds->next(); });
}

void TMain_Frm::Sound_BtnClick() { PlayCurrentWordSound(); }

void TMain_Frm::Word_TimerTimer()
{
    // A minimised window skips the step but keeps the timer running.
    if (isMinimized())
        return;
    // A tick while a word is being drawn steps once that move is whole, never inside it.
    if (InMove()) {
        FTickDeferred = true;
        return;
    }
    SqlDataSet *ds = WordDataSet();
    if (ds && ds->isActive()) {
        StepWordSet([](SqlDataSet *set) { set->next(); });
        // The word's first play counts as done, so Sound_TimerTimer plays only the remaining
        // repeats.
        SoundsPlayed = 1;
        // Stepping past the last record, or having no open set, falls through and ends the run by
        // stopping both timers.
        if (!ds->eof()) {
            Sound_Timer->stop();
            // The repetitions are timed from the word's first pronunciation, after the pause.
            if (SoundPause_Timer->isActive())
                FRestartSoundTimerAfterPause = true;
            else
                Sound_Timer->start();
            return;
        }
    }
    Word_Timer->stop();
    Sound_Timer->stop();
}

void TMain_Frm::Sound_TimerTimer()
{
    // With Times 3 and SoundsPlayed at 1, two ticks play and count to 3, and that second tick also
    // stops the timer. The second check also stops it at once if Times was lowered below the
    // count.
    if (SoundsPlayed < BasicParams.SoundTimesPerWord) {
        PlayCurrentWordSound();
        ++SoundsPlayed;
    }
    if (SoundsPlayed >= BasicParams.SoundTimesPerWord)
        Sound_Timer->stop();
}

void TMain_Frm::PlayWordSound(SqlDataSet *DataSet)
{
    // The word on the card is pronounced, the last one of the set too.
    if (!DataSet || !DataSet->isActive() || DataSet->recNo() < 1)
        return;
    QString path;
    // WaveFileName is an optional column. The directory is joined to the file name with no
    // separator added, so the directory must end with one.
    if (DataSet->fieldIndex(QStringLiteral("WaveFileName")) >= 0)
        path = QString(BasicParams.WordWaveDirectory).replace(QLatin1Char('\\'), QLatin1Char('/')) +
               DataSet->asString(QStringLiteral("WaveFileName"));
    // Fallback: the trimmed word plus ".wav", relative to the current folder. For example, "apple"
    // gives "apple.wav".
    if (path.isEmpty() || !QFileInfo(path).isFile())
        path = DataSet->asString(QStringLiteral("Word")).trimmed() + QStringLiteral(".wav");
    if (QFileInfo(path).isFile())
        platform::playSound(QFileInfo(path).absoluteFilePath());
}

void TMain_Frm::PlayCurrentWordSound() { PlayWordSound(WordDataSet()); }

bool TMain_Frm::IsDefinitionDelayed()
{
    // Indexes 0 to 8 mean a delay is chosen. An unchecked box stores -1, which means no delay.
    return BasicParams.DefinitionShowDealyIndex >= 0 && BasicParams.DefinitionShowDealyIndex <= 8;
}

void TMain_Frm::StartDefinitionDelay()
{
    // The combo index picks the delay, e.g. index 3 gives 2000 ms. Stopping first makes each call
    // restart the countdown from zero.
    static const int delays[9] = {500, 1000, 1500, 2000, 2500, 3000, 4000, 5000, 6000};
    const int index = DefinitionDelay_Cbo->currentIndex();
    if (!DefinitionDelay_Chk->isChecked() || index < 0 || index > 8)
        return;
    DelayDefinition_Timer->stop();
    DelayDefinition_Timer->setInterval(delays[index]);
    DelayDefinition_Timer->start();
}

void TMain_Frm::DefinitionDelay_ChkClick()
{
    if (DefinitionDelay_Chk->isChecked()) {
        // Checking the box with no delay chosen selects index 1, 1000 ms. Unchecking clears the
        // combo to -1, so the stored index also serves as the on/off setting.
        if (DefinitionDelay_Cbo->currentIndex() < 0)
            SetComboIndexSilently(DefinitionDelay_Cbo, 1);
    } else {
        SetComboIndexSilently(DefinitionDelay_Cbo, -1);
    }
    BasicParams.DefinitionShowDealyIndex = DefinitionDelay_Cbo->currentIndex();
}

void TMain_Frm::DefinitionDelay_CboClick()
{
    // While unchecked, the stored -1 is kept whatever the combo shows.
    if (DefinitionDelay_Chk->isChecked())
        BasicParams.DefinitionShowDealyIndex = DefinitionDelay_Cbo->currentIndex();
}

void TMain_Frm::DelayDefinition_TimerTimer()
{
    // Acts once per countdown: shows the meaning only if meanings are switched on, then stops
    // itself.
    Meanings_Lab->setVisible(BasicParams.ShowWordMeanings);
    DelayDefinition_Timer->stop();
}
