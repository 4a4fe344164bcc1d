#pragma once

#include <QString>

class SqlDataSet;

// What the word store needs of the learning window. The window implements it; tests record calls.
class WordDMHost
{
public:
    virtual ~WordDMHost() = default;

    virtual void IncShowCounter() = 0;           // ShowCounter := ShowCounter + 1
    virtual void WordChanged() = 0;
    virtual void ShowCurrentWord() = 0;
    virtual void PlayCurrentWordSound() = 0;
    virtual void PlayWordSound(SqlDataSet *dataSet) = 0;
    virtual void ShowWordPosition(int position, int total) = 0;
    virtual QString GetWordSetFilter() = 0;      // never empty
    virtual bool IsWordTimerEnabled() = 0;       // Word_Timer.Enabled
    virtual bool IsEnglishOnly() = 0;            // EnglishOnly
    virtual bool HasChineseFontsFlag() = 0;      // HasChineseFonts
};

// The window sets this when it is created (Main_Frm); null while there is none.
extern WordDMHost *Main_FrmHost;
