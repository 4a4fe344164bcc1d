#pragma once

#include "WordDMHost.h"

#include <QString>
#include <QStringList>
#include <functional>

// A stand-in for the learning window that records what the word store calls. It installs itself
// as Main_FrmHost for its lifetime and puts the previous host back afterwards.
//
// Calls are recorded as "IncShowCounter", "WordChanged", "ShowCurrentWord <word>",
// "PlayCurrentWordSound <word>", "PlayWordSound <data set> <word>" and "ShowWordPosition 2/5",
// where <word> is the trimmed Word of the row the window would draw or pronounce.
class RecordingHost : public WordDMHost
{
public:
    RecordingHost();
    ~RecordingHost() override;
    RecordingHost(const RecordingHost &) = delete;
    RecordingHost &operator=(const RecordingHost &) = delete;

    QStringList calls;
    int showCounter = 0;

    // What the store reads from the window.
    QString wordSetFilter = QStringLiteral(" 1 = 1 ");
    bool wordTimerEnabled = false;
    bool englishOnly = false;
    bool hasChineseFonts = true;

    // Runs after WordChanged is recorded (a window posts the show count there, for example).
    std::function<void()> onWordChanged;

    void clear();
    // Calls whose text starts with `prefix`.
    QStringList callsStartingWith(const QString &prefix) const;

    void IncShowCounter() override;
    void WordChanged() override;
    void ShowCurrentWord() override;
    void PlayCurrentWordSound() override;
    void PlayWordSound(SqlDataSet *dataSet) override;
    void ShowWordPosition(int position, int total) override;
    QString GetWordSetFilter() override { return wordSetFilter; }
    bool IsWordTimerEnabled() override { return wordTimerEnabled; }
    bool IsEnglishOnly() override { return englishOnly; }
    bool HasChineseFontsFlag() override { return hasChineseFonts; }

private:
    WordDMHost *m_previous;
};
