/*
 * Runs the whole learning program for widget tests. SetUp redirects settings, program folder,
 * language, fonts, network, sounds and message boxes to test overrides inside tmp. start builds
 * the database if needed and then the objects. TearDown destroys the objects before it lifts the
 * overrides.
 */
#include "WindowFixture.h"

#include "MessageBox.h"
#include "SoundPlayer.h"
#include "SystemInfo.h"
#include "TestDatabase.h"
#include "TipFrm.h"
#include "TodayTipDlg.h"
#include "uHandleIni.h"
#include "uMain.h"
#include "uSelectWords.h"
#include "uWordDM.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTest>

void WindowFixture::SetUp()
{
    ASSERT_TRUE(tmp.isValid());
    // This is the same key that start uses to build the test database.
    qputenv("LEXOMANTIS_DATABASE_PASSWORD", kTestDatabaseKey);
    SetSettingsFileNameForTesting(tmp.filePath(QStringLiteral("Lexomantis.Ini")));
    SetProgramFolderForTesting(tmp.path());
    platform::setSystemDefaultLangIdOverride(1033);
    platform::setInstalledFontFamiliesOverride(QStringList{QStringLiteral("DejaVu Sans")});
    platform::setNetworkConnectedOverride(false);
    platform::setSoundObserver([this](const QString &path) { sounds << path; });
    platform::setMessageResponder([this](const platform::MessageRequest &r) {
        messages << r.text;
        // Every YesNo question is answered Yes and any other box Ok; the text of each box is
        // recorded in messages.
        return r.buttons == platform::MsgButtons::YesNo ? platform::MsgAnswer::Yes : platform::MsgAnswer::Ok;
    });
}

void WindowFixture::TearDown()
{
    // The objects go first, so the window writes its settings file while the settings override
    // still points into tmp.
    stop();
    platform::setMessageResponder({});
    platform::setSoundObserver({});
    platform::setSystemDefaultLangIdOverride(std::nullopt);
    platform::setInstalledFontFamiliesOverride(std::nullopt);
    platform::setNetworkConnectedOverride(std::nullopt);
    SetSettingsFileNameForTesting(QString());
    SetProgramFolderForTesting(QString());
    TMain_Frm::ScreenSizeForTesting = QSize();
    TMain_Frm::FrameMarginsForTesting = {};
    // The working directory is moved out of tmp before the temporary folder is removed along with
    // the fixture.
    QDir::setCurrent(QDir::tempPath());
}

void WindowFixture::writeSettings(const QString &text)
{
    QFile f(tmp.filePath(QStringLiteral("Lexomantis.Ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

QString WindowFixture::readSettings() const
{
    QFile f(tmp.filePath(QStringLiteral("Lexomantis.Ini")));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QString WindowFixture::dbPath() const { return tmp.filePath(QStringLiteral("Lexomantis.dll")); }

QVariant WindowFixture::dbValue(const QString &sql) const
{
    return queryValue(dbPath(), QString::fromLatin1(kTestDatabaseKey), sql);
}

void WindowFixture::start()
{
    // An existing file is kept. A test may therefore place its own database at dbPath before
    // start, or start again after stop on the same data.
    if (!QFile::exists(dbPath())) {
        ASSERT_FALSE(
            makeTestDatabase(tmp.path(), QString::fromLatin1(kTestDatabaseKey), extraSql, withSample).isEmpty());
    }
    dm = std::make_unique<TWord_DM>();
    // This is set before the window is built, so its constructor sees the test screen size.
    TMain_Frm::ScreenSizeForTesting = screen;
    win = std::make_unique<TMain_Frm>();
    win->SoundPauseMs = 0;
    // The tip dialog answers at once with the chosen state of its box.
    QObject::connect(win->TodayTipDlg, &TTodayTipDlg::FormShowing, win.get(), [this](TTipsForm *form) {
        ++tipDialogs;
        form->ShowChk()->setChecked(tipDialogResult);
        // The click is queued, so OK is pressed only after this handler returns and the dialog has
        // finished showing.
        QMetaObject::invokeMethod(form, [form] { form->OKBtnClick(); }, Qt::QueuedConnection);
    });
    dialog = std::make_unique<TSelectWords_Frm>(nullptr, win->WordSetCondition);
    SelectWords_Frm = dialog.get();
    win->ConnectSelectionDialog();
    win->ApplyUserListNames();
}

void WindowFixture::stop()
{
    // The global is cleared first, so it never points at a destroyed dialog.
    SelectWords_Frm = nullptr;
    dialog.reset();
    win.reset();
    dm.reset();
}

void WindowFixture::jumpTo(const QString &text)
{
    win->JumpTo_Edt->setText(text);
    // Pressed and released in the box, as the learner does: the window acts only on releases
    // whose press it saw.
    QTest::keyClick(win->JumpTo_Edt, Qt::Key_Return);
}

void WindowFixture::showOn(const QString &word)
{
    win->show();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    win->JumpTo_Edt->setFocus();
    jumpTo(word);
    // A jump that did not land on word stops the test here.
    ASSERT_EQ(win->GetCurrentWord(), word);
}

void WindowFixture::typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // With no focused widget, the key goes to the window.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : win.get();
    QTest::keyClick(target, key, modifiers);
}

QVariant WindowFixture::wordValue(const QString &word, const QString &column) const
{
    return dbValue(QStringLiteral("SELECT %1 FROM Words WHERE Word='%2'").arg(column, word));
}
