#pragma once

#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "uMain.h"
#include "uSelectWords.h"
#include "uWordDM.h"

// The learning program as its body builds it (data module, window, selection dialog), over the
// sample word database and a settings file in a folder of its own. Sounds are recorded, message
// boxes and the tip dialog answered, and the pause before a pronunciation is 0.
class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the settings file; call before start().
    void writeSettings(const QString &text);
    QString readSettings() const;
    // Creates the three objects as the program body does.
    void start();
    // Destroys them in the reverse order (the window writes the settings file).
    void stop();
    // Opens the whole word set through the jump box with the given text.
    void jumpTo(const QString &text);
    // Shows the window active, as the learner has it, and opens the whole set on `word`.
    void showOn(const QString &word);
    void startShownOn(const QString &word)
    {
        start();
        showOn(word);
    }
    // A key pressed and released on the focused control, as the learner types it.
    void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    // A column of the word's row, read with a connection of its own.
    QVariant wordValue(const QString &word, const QString &column) const;

    QString dir() const { return tmp.path(); }
    QString dbPath() const;
    QVariant dbValue(const QString &sql) const;

    QTemporaryDir tmp;
    std::unique_ptr<TWord_DM> dm;
    std::unique_ptr<TMain_Frm> win;
    std::unique_ptr<TSelectWords_Frm> dialog;
    QStringList sounds;
    QStringList messages;
    int tipDialogs = 0;
    bool tipDialogResult = true;
    QSize screen{1280, 1024};
    bool withSample = true;
    QStringList extraSql;
};

inline const char *kTestDatabaseKey = "window-test-key";
