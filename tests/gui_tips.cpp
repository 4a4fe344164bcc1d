/*
 * Google Test cases for the tip-of-the-day dialog `TTodayTipDlg` and the modal `TTipsForm` it
 * shows. They cover sequential and random tip order, tips from an embedded list, an INI file or
 * the registry, the `ReplaceAll` helper, captions, the checkbox result and centring over an owner
 * window. Every GUI case goes through `runTips`, which hooks the dialog's `FormShowing` signal
 * before calling the blocking `Execute`. The test's action therefore runs inside the modal loop,
 * and the form is closed with OK afterwards unless the action already closed it.
 */
#include "TipFrm.h"
#include "TodayTipDlg.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Readable failures for Qt strings.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
// Prints a list as braces around quoted entries, each followed by a space, e.g. {"a" "b" }.
static void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{';
    for (const QString &text : list)
        *os << '"' << text.toStdString() << "\" ";
    *os << '}';
}

namespace
{

// Runs Execute with the modal window driven by act; the window is closed with OK afterwards
// unless act closed it.
bool runTips(TTodayTipDlg &dlg, const std::function<void(TTipsForm &)> &act)
{
    const auto connection =
        QObject::connect(&dlg, &TTodayTipDlg::FormShowing, [&act](TTipsForm *form) {
            // A zero timer runs the action only once `Execute` has entered its event loop; with
            // `form` as the context object, the call is dropped if the form is deleted first.
            QTimer::singleShot(0, form, [form, &act] {
                act(*form);
                // An action that already closed the form is not followed by a second OK click.
                if (form->isVisible())
                    form->OKBtnClick();
            });
        });
    const bool result = dlg.Execute();
    // The lambda holds `act` by reference, and `act` belongs to the caller, so the connection must
    // not outlive this call.
    QObject::disconnect(connection);
    return result;
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // A failed fatal assertion here leaves only this helper, not the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QString shownTip(TTipsForm &form)
{
    return form.TipLbl()->text();
}

} // namespace

// Trace: "one" at start, three Next presses give "two", "three" and then "one" again, and two
// Previous presses wrap back to "three" and then "two".
TEST(TipOrder, SequentialStartsAtFirstTipAndWrapsBothWays)
{
    TTodayTipDlg dlg;
    dlg.SetTips({"one", "two", "three"});
    QStringList seen;
    runTips(dlg, [&](TTipsForm &form) {
        EXPECT_TRUE(form.PrevBtn()->isVisible());
        seen << shownTip(form);
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(form.NextBtn(), Qt::LeftButton);
            seen << shownTip(form);
        }
        QTest::mouseClick(form.PrevBtn(), Qt::LeftButton);
        seen << shownTip(form);
        QTest::mouseClick(form.PrevBtn(), Qt::LeftButton);
        seen << shownTip(form);
    });
    EXPECT_EQ(seen, QStringList({"one", "two", "three", "one", "three", "two"}));
}

TEST(TipOrder, RandomHidesPreviousAndNeverRepeatsATip)
{
    struct Case {
        QStringList tips;
    };
    // The cases cover one, two and four tips, with 201 tips seen per case.
    const Case cases[] = {{{"only"}}, {{"a", "b"}}, {{"a", "b", "c", "d"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tips.join(QLatin1Char(',')).toStdString());
        TTodayTipDlg dlg;
        dlg.SetTips(c.tips);
        dlg.SetRandomTips(true);
        QStringList seen;
        runTips(dlg, [&](TTipsForm &form) {
            EXPECT_FALSE(form.PrevBtn()->isVisible());
            seen << shownTip(form);
            for (int i = 0; i < 200; ++i) {
                QTest::mouseClick(form.NextBtn(), Qt::LeftButton);
                seen << shownTip(form);
            }
        });
        // The size check skips the single-tip case, where the only tip must repeat.
        for (int i = 1; i < seen.size() && c.tips.size() > 1; ++i)
            ASSERT_NE(seen[i], seen[i - 1]) << "press " << i;
        // The last tip is reachable only through the step past the current one.
        for (const QString &tip : c.tips)
            EXPECT_TRUE(seen.contains(tip)) << tip.toStdString();
        // With two tips, never repeating forces strict alternation (a, b, a, b…), so each tip
        // equals the one two steps back; with one tip, all are equal.
        if (c.tips.size() <= 2) {
            for (int i = 2; i < seen.size(); ++i)
                ASSERT_EQ(seen[i], seen[i - 2]);
        }
    }
}

// Each case leaves the dialog with no tips. The box starts unticked and is ticked inside the form,
// so a true result and `ShowAtStartup` prove the box state is still returned.
TEST(TipDialog, WithoutTipsOpensWithEmptyTextAndDisabledTipButtons)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("tips.ini");
    writeFile(ini, "[Other]\nx=1\n[Empty]\n");
    struct Case {
        const char *name;
        TTipLocation location;
        QString file;
        QString section;
    };
    const Case cases[] = {
        {"empty embedded list", TTipLocation::locEmbeded, {}, {}},
        {"missing file", TTipLocation::locINIFile, dir.filePath("none.ini"), "TipOfToday"},
        {"no file name", TTipLocation::locINIFile, {}, "TipOfToday"},
        {"missing section", TTipLocation::locINIFile, ini, "TipOfToday"},
        {"empty section", TTipLocation::locINIFile, ini, "Empty"},
        {"missing registry key", TTipLocation::locRegistry, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTodayTipDlg dlg;
        dlg.SetTipsLocation(c.location);
        dlg.SetINIFile(c.file);
        dlg.SetINISection(c.section);
        // A key that no test creates, so the registry case finds nothing.
        dlg.SetRegistryKey("Software/LexomantisTipsTest/Nobody/Here");
        dlg.SetShowAtStartup(false);
        const bool result = runTips(dlg, [](TTipsForm &form) {
            EXPECT_EQ(form.TipTitleLbl()->text(), "Did you know...");
            EXPECT_TRUE(form.TipLbl()->text().isEmpty());
            EXPECT_FALSE(form.NextBtn()->isEnabled());
            EXPECT_FALSE(form.PrevBtn()->isEnabled());
            EXPECT_TRUE(form.OKBtn()->isEnabled());
            form.ShowChk()->setChecked(true);
        });
        EXPECT_TRUE(result);
        EXPECT_TRUE(dlg.ShowAtStartup());
    }
}

TEST(TipReplaceAll, ReplacesLeftToRightWithoutRescanning)
{
    struct Case {
        QString s, oldPattern, newPattern, expected;
    };
    // Cases: "aabb" with "ab" matches once at index 1, giving "a\r\nb". "aaa" with "aa" matches at
    // 0 and resumes at 2, giving "Xa". An empty old pattern leaves the text unchanged.
    const Case cases[] = {
        {"a\\nb\\nc", "\\n", "\r\n", "a\r\nb\r\nc"},
        {"keep \\n as is", "", "\r\n", "keep \\n as is"},
        {"aabb", "ab", "\r\n", "a\r\nb"}, // "ab" formed only around the insert stays
        {"aaa", "aa", "X", "Xa"},
        {"a|b|", "|", "||", "a||b||"},
        {"", "x", "y", ""},
        {"xx", "xx", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceAll(c.s, c.oldPattern, c.newPattern), c.expected)
            << c.s.toStdString() << " / " << c.oldPattern.toStdString();
}

TEST(TipIniLoader, AppendsValuesInKeyOrderOfTheFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Lexomantis.ini");
    // Only the [TipOfToday] section counts. The comment line is skipped, "novalue=" gives an empty
    // tip, "c = See tip " is trimmed, and the repeated key b adds a second entry.
    writeFile(ini, "[Settings]\nb=not a tip\n"
                   "[TipOfToday]\nb=Bee tip\n; a comment\na=Aye tip\nnovalue=\n"
                   "c = See tip \nb=Second bee\n"
                   "[After]\nz=not a tip\n");
    TTodayTipDlg dlg;
    dlg.SetTips({"kept"});
    dlg.SetINIFile(ini);
    dlg.SetINISection("TipOfToday");
    EXPECT_TRUE(dlg.LoadTipsFromIniFile());
    // The loader appends to existing tips, so "kept" stays first.
    EXPECT_EQ(dlg.Tips(), QStringList({"kept", "Bee tip", "Aye tip", "", "See tip", "Second bee"}));

    dlg.SetINIFile(dir.filePath("missing.ini"));
    // A missing file reports false and leaves the list as it was.
    EXPECT_FALSE(dlg.LoadTipsFromIniFile());
    dlg.SetINIFile(ini);
    dlg.SetINISection("NoSuchSection");
    // A missing section still reports success but adds nothing, so the size stays 6.
    EXPECT_TRUE(dlg.LoadTipsFromIniFile());
    EXPECT_EQ(dlg.Tips().size(), 6);
}

TEST(TipIniLoader, LearningWindowInstanceRereadsItsFileAtEveryOpening)
{
    QTemporaryDir dir;
    const QString oldCurrent = QDir::currentPath();
    // The dialog reads "Lexomantis.ini" by a relative name, so the current directory is moved into
    // the temporary one and restored at the end.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    writeFile("Lexomantis.ini", "[TipOfToday]\nTip1=First\nTip2=Second\n");
    TTodayTipDlg dlg;
    SetUpLearningWindowTips(dlg);
    // The embedded tip set after setup is replaced by the file's tips at opening, as the check
    // below shows.
    dlg.SetTips({"embedded"});
    QString first;
    QColor panel;
    runTips(dlg, [&](TTipsForm &form) {
        first = shownTip(form);
        panel = form.TipPanel()->palette().color(QPalette::Window);
    });
    EXPECT_EQ(first, "First");
    EXPECT_EQ(panel, QColor(Qt::white));
    EXPECT_EQ(dlg.Tips(), QStringList({"First", "Second"}));

    // The file is rewritten between openings; showing "Edited" proves it is reread rather than
    // cached.
    writeFile("Lexomantis.ini", "[TipOfToday]\nNew=Edited\n");
    runTips(dlg, [&](TTipsForm &form) { first = shownTip(form); });
    EXPECT_EQ(first, "Edited");
    QDir::setCurrent(oldCurrent);
}

TEST(TipRegistryLoader, TakesStringValuesOfTheKeyOnly)
{
    QTemporaryDir dir;
    // Redirects user-scope native settings to the temporary directory, then stores one string, one
    // string list and one byte array under group Daily.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "LexoTest", "Tips");
        store.beginGroup("Daily");
        store.setValue("t1", "Plain tip");
        store.setValue("t2", QStringList({"not", "a string"}));
        store.setValue("t3", QByteArray("\x01\x02", 2));
        store.endGroup();
    }
    TTodayTipDlg dlg;
    // The backslash path names organisation LexoTest, application Tips and group Daily; only the
    // plain string value t1 becomes a tip.
    dlg.SetRegistryKey("Software\\LexoTest\\Tips\\Daily");
    EXPECT_TRUE(dlg.LoadTipsFromRegistry());
    EXPECT_EQ(dlg.Tips(), QStringList({"Plain tip"}));

    dlg.SetRegistryKey("Software\\LexoTest\\Tips\\Missing");
    EXPECT_FALSE(dlg.LoadTipsFromRegistry());
}

// Empty caption and title fall back to the defaults; non-empty ones are shown as given.
TEST(TipDialog, ShowsItsTextsAndTheGivenCaptions)
{
    struct Case {
        QString caption, title, expectedCaption, expectedTitle;
    };
    const Case cases[] = {
        {{}, {}, "Tip of the day", "Did you know..."},
        {"Hints", "Remember", "Hints", "Remember"},
    };
    for (const Case &c : cases) {
        TTodayTipDlg dlg;
        dlg.SetDlgCaption(c.caption);
        dlg.SetTipTitle(c.title);
        dlg.SetTips({"line\\one", "two"});
        dlg.SetCRLFSubstitute("\\");
        runTips(dlg, [&](TTipsForm &form) {
            EXPECT_TRUE(form.isModal());
            EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
            EXPECT_EQ(form.size(), QSize(551, 360));
            EXPECT_EQ(form.windowTitle(), c.expectedCaption);
            EXPECT_EQ(form.TipTitleLbl()->text(), c.expectedTitle);
            EXPECT_EQ(form.findChild<QLabel *>("Label1")->text(), "Tip of the day");
            EXPECT_EQ(form.findChild<QLabel *>("About_Title_Lab")->text(), "Tip of the day");
            EXPECT_EQ(form.ShowChk()->text(), " &Show tips at startup");
            EXPECT_EQ(form.PrevBtn()->text(), "&Previous Tip");
            EXPECT_EQ(form.NextBtn()->text(), "&Next Tip");
            EXPECT_EQ(form.OKBtn()->text(), "&OK");
            EXPECT_EQ(shownTip(form), "line\r\none");
        });
    }
}

// The dialog's result and `ShowAtStartup` both follow the box, so each expects `startTicked` XOR
// `toggle`, whether closed by OK, Enter or the window's close.
TEST(TipDialog, ReturnsTheBoxStateHoweverItCloses)
{
    struct Case {
        const char *name;
        bool startTicked;
        bool toggle;
        std::function<void(TTipsForm &)> close;
    };
    const Case cases[] = {
        {"OK untouched ticked", true, false, [](TTipsForm &f) { f.OKBtn()->click(); }},
        {"OK untouched unticked", false, false, [](TTipsForm &f) { f.OKBtn()->click(); }},
        {"Enter after ticking", false, true,
         [](TTipsForm &f) { QTest::keyClick(&f, Qt::Key_Return); }},
        {"system close after unticking", true, true, [](TTipsForm &f) { f.close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTodayTipDlg dlg;
        dlg.SetTips({"tip"});
        dlg.SetShowAtStartup(c.startTicked);
        // Starts opposite to the expected value, so the check fails if the action never ran.
        bool shownTicked = !c.startTicked;
        bool stillOpen = false;
        const bool result = runTips(dlg, [&](TTipsForm &form) {
            shownTicked = form.ShowChk()->isChecked();
            if (c.toggle)
                form.ShowChk()->toggle();
            QTest::keyClick(&form, Qt::Key_Escape); // no cancel button: Escape does nothing
            EXPECT_TRUE(form.isVisible());
            c.close(form);
            stillOpen = form.isVisible();
        });
        EXPECT_EQ(shownTicked, c.startTicked);
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(result, c.startTicked != c.toggle);
        EXPECT_EQ(dlg.ShowAtStartup(), result);
    }
}

// Expected position: frame centre minus half the form, with integer division. For an 801×601 frame
// at (100, 80): (100+400−275, 80+300−180) = (225, 200).
TEST(TipDialog, FormCentreSitsOverTheOwningWindow)
{
    QMainWindow main;
    main.setGeometry(100, 80, 801, 601);
    main.show();
    TTodayTipDlg dlg(&main);
    dlg.SetPosition(TTipDlgShowPos::posFormCenter);
    QPoint at;
    runTips(dlg, [&](TTipsForm &form) { at = form.pos(); });
    const QRect frame = main.frameGeometry();
    EXPECT_EQ(at, QPoint(frame.left() + frame.width() / 2 - 551 / 2,
                         frame.top() + frame.height() / 2 - 360 / 2));
}
