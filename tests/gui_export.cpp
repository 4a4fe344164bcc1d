// The Export page: an export walks the open set and appends one entry per row to the result
// memo; Save writes the memo to a text file. Driven through the shown window.
#include "WindowFixture.h"
#include "QtPrinters.h"

#include "CommonDialogs.h"
#include "SmallDisk.h"
#include "SqlDataSet.h"
#include "uHandleIni.h"
#include "uMain.h"
#include "uWordDM.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTest>
#include <QTimer>

// Takes the place of the desktop for opening files, so a test sees what the program opens.
class OpenedFiles : public QObject
{
    Q_OBJECT
public:
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList paths;
public slots:
    void open(const QUrl &url) { paths << url.toLocalFile(); }
};

namespace
{

QString L(const char *word) { return QString::fromUtf8(word).leftJustified(16); }
QString R(const char *word) { return QString::fromUtf8(word).rightJustified(16); }

class ExportTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        withSample = false;
        const QString crlf = QStringLiteral("'||char(13)||char(10)||'");
        extraSql << QStringLiteral(
                        "INSERT INTO Words (Word, Length, ReverseWord, EnglishMeanings, NativeMeanings, "
                        "TestItems, MemoryHelp, LearnLevel, ShowCount, IsChanged) VALUES "
                        "('apple', 5, 'elppa', 'a round fruit', '苹果', 'item one%1item two%1item three', "
                        "'an apple a day', 'C', 3, 1),"
                        "('banana', 6, 'ananab', 'a long fruit', NULL, NULL, NULL, 'B', 5, 0),"
                        "('cherry', 6, 'yrrehc', 'a small fruit', '樱桃', 'pick one', NULL, 'A', 7, 1),"
                        "('incomprehensibility', 19, 'ytilibisneherpmocni', 'not understood', NULL, NULL, "
                        "NULL, 'C', 0, 0)")
                        .arg(crlf);
    }
    void TearDown() override
    {
        SaveDialog::setResponder({});
        WindowFixture::TearDown();
    }

    // The set of the saved condition, shown on the Export page, the card on row recNo.
    void startOnExportPage(const QString &condition, const QString &recNo = QStringLiteral("2"))
    {
        writeSettings(QStringLiteral("[Run]\nLastWordSetCondition=") + condition + QStringLiteral("\n"));
        startWithSettings(recNo);
    }
    // The same with the settings file as it is.
    void startWithSettings(const QString &recNo = QStringLiteral("2"))
    {
        start();
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
        if (!recNo.isEmpty())
            jumpTo(recNo);
        QTabBar *tabs = win->Word_PC->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(win->Word_PC->indexOf(win->Export_TS)).center());
        ASSERT_EQ(win->Word_PC->currentWidget(), win->Export_TS);
    }

    // Replaces the pattern as the learner does: click, select all, type the lines.
    void typePattern(const QStringList &lines)
    {
        QTest::mouseClick(win->ExportPattern_Memo->viewport(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), win->ExportPattern_Memo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClicks(QApplication::focusWidget(), lines[i]);
        }
        ASSERT_EQ(win->ExportPattern_Memo->toPlainText(), lines.join(QLatin1Char('\n')));
    }

    void clickExport() { QTest::mouseClick(win->Export_Btn, Qt::LeftButton); }
    void clickSave() { QTest::mouseClick(win->Save_Btn, Qt::LeftButton); }

    // The memo's lines; a memo that ends with a line break has an empty last line.
    QStringList memoLines() const { return win->Export_Memo->toPlainText().split(QLatin1Char('\n')); }

    qint64 showCount(const QString &word) const
    {
        return dbValue(QStringLiteral("SELECT ShowCount FROM Words WHERE Word='%1'").arg(word)).toLongLong();
    }
    QList<qint64> showCounts() const
    {
        QList<qint64> counts;
        for (const char *w : {"apple", "banana", "cherry", "incomprehensibility"})
            counts << showCount(QString::fromLatin1(w));
        return counts;
    }
};

const QString kByWord = QStringLiteral(" 1 = 1  order by word ");
const QString kByReverseWord = QStringLiteral(" 1 = 1  order by ReverseWord ");

// ------------------------------------------------------------------------------------------------
// Export

TEST_F(ExportTest, EachExportAppendsOneEntryPerRowAndReturnsToTheCardWord)
{
    startOnExportPage(kByWord);
    ASSERT_EQ(win->GetCurrentWord(), QStringLiteral("banana"));
    typePattern({QStringLiteral("Word  EnglishDefinition")});
    const QList<qint64> before = showCounts();
    const int counter = win->ShowCounter;

    clickExport();

    const QStringList entries = {L("apple") + "  a round fruit", L("banana") + "  a long fruit",
                                 L("cherry") + "  a small fruit", "incomprehensibility  not understood"};
    EXPECT_EQ(memoLines(), entries + QStringList{QString()});
    EXPECT_EQ(win->OutPourtCounter_Lab->text(), QStringLiteral("4"));
    // Back on the word it started from, counted as newly shown; no other word was counted.
    EXPECT_FALSE(win->Busy);
    EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("banana"));
    EXPECT_EQ(showCounts(), (QList<qint64>{before[0], before[1] + 1, before[2], before[3]}));
    EXPECT_GT(win->ShowCounter, counter + 4); // every move of the walk passed the store
    // The result memo is focused at its start.
    EXPECT_EQ(QApplication::focusWidget(), win->Export_Memo);
    EXPECT_EQ(win->Export_Memo->textCursor().position(), 0);

    // The second export appends after the first.
    clickExport();
    EXPECT_EQ(memoLines(), entries + entries + QStringList{QString()});
    EXPECT_EQ(win->OutPourtCounter_Lab->text(), QStringLiteral("4"));
}

TEST_F(ExportTest, LargeSetFillsTheBoxInFewPiecesWithOneEntryPerRow)
{
    const int words = 3000;
    extraSql << QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                    "INSERT INTO Words (Word, Length, ReverseWord, EnglishMeanings) "
                    "SELECT printf('w%04d', i), 5, printf('%04dw', i), 'meaning ' || i FROM n")
                    .arg(words);
    startOnExportPage(kByWord);
    typePattern({QStringLiteral("Word  EnglishDefinition")});
    win->Export_Memo->setPlainText(QStringLiteral("my notes"));
    int pieces = 0;
    QObject::connect(win->Export_Memo->document(), &QTextDocument::contentsChange, win.get(),
                     [&] { ++pieces; });

    clickExport();

    QStringList entries = {QStringLiteral("my notes"), L("apple") + "  a round fruit",
                           L("banana") + "  a long fruit", L("cherry") + "  a small fruit",
                           "incomprehensibility  not understood"};
    for (int i = 1; i <= words; ++i)
        entries << L(qPrintable(QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0')))) +
                       "  meaning " + QString::number(i);
    EXPECT_EQ(memoLines(), entries + QStringList{QString()});
    EXPECT_EQ(win->OutPourtCounter_Lab->text(), QString::number(words + 4));
    // Not a piece per row, which takes minutes for a large set.
    EXPECT_GE(pieces, 1);
    EXPECT_LT(pieces, words / 10);
}

TEST_F(ExportTest, ChangedRowsMarkerSelectsOnlyInItsExactCase)
{
    startOnExportPage(kByReverseWord);
    typePattern({QStringLiteral("<IsChanged>Word")});
    clickExport();
    EXPECT_EQ(memoLines(), (QStringList{R("apple"), R("cherry"), QString()}));
    EXPECT_EQ(win->OutPourtCounter_Lab->text(), QStringLiteral("2"));

    // In another case the marker selects nothing and stays in the text.
    win->Export_Memo->clear();
    typePattern({QStringLiteral("<ischanged>Word")});
    clickExport();
    EXPECT_EQ(memoLines(), (QStringList{"<ischanged>" + R("banana"), "<ischanged>" + R("apple"),
                                        "<ischanged>" + R("cherry"), "<ischanged>incomprehensibility", QString()}));
    EXPECT_EQ(win->OutPourtCounter_Lab->text(), QStringLiteral("4"));
}

TEST_F(ExportTest, PatternLinesAndPlainTestItemLinesBecomeMemoLines)
{
    startOnExportPage(kByWord, QStringLiteral("1"));
    // Two pattern lines, no markup: the test items keep their line breaks.
    typePattern({QStringLiteral("Word"), QStringLiteral("TestItems")});
    clickExport();
    const QStringList lines = memoLines();
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.mid(0, 4), (QStringList{L("apple"), "item one", "item two", "item three"}));
    EXPECT_EQ(lines.size(), 4 + 2 + 2 + 2 + 1);

    // With markup in the pattern they are joined on one line.
    win->Export_Memo->clear();
    typePattern({QStringLiteral("<B>Word</B><BR>TestItems<BR>")});
    clickExport();
    EXPECT_EQ(memoLines().first(), "<B>" + L("apple") + "</B><BR>item one<BR> item two<BR> item three<BR>");
}

TEST_F(ExportTest, EmptyPatternGivesOneEmptyLinePerRowAfterTheLearnersText)
{
    startOnExportPage(kByWord);
    typePattern({});
    win->Export_Memo->setPlainText(QStringLiteral("my notes"));
    clickExport();
    EXPECT_EQ(win->Export_Memo->toPlainText(), QStringLiteral("my notes\n\n\n\n\n"));
    EXPECT_EQ(win->OutPourtCounter_Lab->text(), QStringLiteral("4"));
}

TEST_F(ExportTest, EmptySetOrNoSetAppendsNothing)
{
    // No set opened yet: the button does nothing.
    startOnExportPage(kByWord, QString());
    ASSERT_FALSE(dm->Word_Q->isActive());
    win->Export_Memo->setPlainText(QStringLiteral("kept"));
    clickExport();
    EXPECT_EQ(win->Export_Memo->toPlainText(), QStringLiteral("kept"));
    EXPECT_FALSE(win->Busy);
    EXPECT_TRUE(messages.isEmpty());

    // An open empty set: nothing appended, the count stays empty, the memo is focused.
    stop();
    startOnExportPage(QStringLiteral(" 1 = 1  and IsInGMAT=True "), QStringLiteral("1"));
    ASSERT_TRUE(dm->Word_Q->isActive());
    ASSERT_EQ(dm->Word_Q->recordCount(), 0);
    win->Export_Memo->setPlainText(QStringLiteral("kept"));
    clickExport();
    EXPECT_EQ(win->Export_Memo->toPlainText(), QStringLiteral("kept"));
    EXPECT_EQ(win->OutPourtCounter_Lab->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), win->Export_Memo);
    EXPECT_FALSE(win->Busy);
}

TEST_F(ExportTest, CommandsDuringTheWalkNeitherSkipRowsNorStartASecondWalk)
{
    startOnExportPage(kByWord);
    typePattern({QStringLiteral("Word")});
    // While the walk lets messages run, the learner steps on, exports again and closes.
    int ticks = 0;
    bool closed = true;
    QTimer learner;
    QObject::connect(&learner, &QTimer::timeout, win.get(), [&] {
        if (!win->IsWalkingWordSet() || !win->Busy) // the walk itself, not the return after it
            return;
        ++ticks;
        QTest::mouseClick(win->Next_Btn, Qt::LeftButton);
        clickExport();
        closed = win->close();
    });
    learner.start(0);
    clickExport();
    learner.stop();

    ASSERT_GT(ticks, 0);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(memoLines(), (QStringList{L("apple"), L("banana"), L("cherry"), "incomprehensibility", QString()}));
    EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("banana"));
    EXPECT_FALSE(win->IsWalkingWordSet());
    // Once the walk is over the window closes as usual.
    EXPECT_TRUE(win->close());
}

// ------------------------------------------------------------------------------------------------
// Save

TEST_F(ExportTest, SaveWritesTheWholeMemoUnderTheExactNameAndKeepsTheProgramFolder)
{
    startOnExportPage(kByWord);
    typePattern({QStringLiteral("Word LocalDefinition")});
    clickExport();
    const QString other = dir() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(other));
    const QString target = other + QStringLiteral("/fruit list"); // no ".txt"
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
    }
    QString filter;
    SaveDialog::setResponder([&](SaveDialog &d) {
        filter = d.Filter;
        d.FileName = target;
        QDir::setCurrent(other); // as a dialog that browsed there may leave it
        return true;
    });
    clickSave();

    EXPECT_EQ(filter, QStringLiteral("Text File (*.txt)|*.txt"));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".txt")));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray expected = (L("apple") + " 苹果\r\n" + L("banana") + " \r\n" + L("cherry") +
                                 " 樱桃\r\nincomprehensibility \r\n")
                                    .toUtf8();
    EXPECT_EQ(saved.readAll(), expected);
    EXPECT_TRUE(messages.isEmpty());

    // The program folder is current again: a pronunciation beside the program is still found.
    EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(dir()).canonicalPath());
    QFile wave(dir() + QStringLiteral("/banana.wav"));
    ASSERT_TRUE(wave.open(QIODevice::WriteOnly));
    wave.close();
    sounds.clear();
    QTest::mouseClick(win->Sound_Btn, Qt::LeftButton);
    EXPECT_EQ(sounds, QStringList{QFileInfo(wave).absoluteFilePath()});
    // And so are the help pages.
    ASSERT_TRUE(QDir(dir()).mkdir(QStringLiteral("Help")));
    QFile help(dir() + QStringLiteral("/Help/LexomantisHelp_EN.htm"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    OpenedFiles opened;
    QTest::mouseClick(win->Help_Btn, Qt::LeftButton);
    EXPECT_EQ(opened.paths, QStringList{QFileInfo(help).absoluteFilePath()});

    // Cancel writes nothing and also makes the program folder current again.
    SaveDialog::setResponder([&](SaveDialog &d) {
        d.FileName = other + QStringLiteral("/cancelled.txt");
        QDir::setCurrent(other);
        return false;
    });
    clickSave();
    EXPECT_FALSE(QFile::exists(other + QStringLiteral("/cancelled.txt")));
    EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(dir()).canonicalPath());
}

TEST_F(ExportTest, FileThatCannotBeWrittenIsNamedAndTheMemoKeepsItsText)
{
    startOnExportPage(kByWord);
    win->Export_Memo->setPlainText(QStringLiteral("precious\nresult"));
    for (const QString &name : {dir() + QStringLiteral("/no such folder/result.txt"), dir()}) {
        SCOPED_TRACE(name.toStdString());
        messages.clear();
        SaveDialog::setResponder([&](SaveDialog &d) {
            d.FileName = name;
            return true;
        });
        clickSave();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(name))) << messages[0].toStdString();
        EXPECT_EQ(win->Export_Memo->toPlainText(), QStringLiteral("precious\nresult"));
    }
}

// ------------------------------------------------------------------------------------------------
// A full disk

// The export file and the settings file on a small full disk, with a small new content and with
// a large one that fits in part: each save says why it failed and leaves the old file whole.
TEST_F(ExportTest, OnAFullDiskTheResultAndTheSettingsKeepTheirOldFilesAndSayWhy)
{
    struct Case {
        const char *name;
        int size;  // of the tips kept in the settings file and of the text pasted into the result
        int room;  // left on the disk: a large write begins and fails halfway
    };
    for (const Case c : {Case{"small", 0, 0}, Case{"large", 100 * 1024, 32 * 1024}}) {
        SCOPED_TRACE(c.name);
        SmallDisk disk("1m");
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot().toStdString();
        const QString ini = disk.filePath("Lexomantis.Ini");
        const QString result = disk.filePath("result.txt");
        const QByteArray oldIni = "[Run]\r\nRunTimes=7\r\nLastWordSetCondition=" + kByWord.toUtf8() +
                                  "\r\n[TipOfToday]\r\nTip1=" + QByteArray(c.size, 't') + "\r\n";
        SmallDisk::put(ini, oldIni);
        SmallDisk::put(result, "old result\r\n");
        SetSettingsFileNameForTesting(ini);
        startWithSettings();
        typePattern({QStringLiteral("Word  EnglishDefinition")});
        clickExport();
        if (c.size > 0) {
            QGuiApplication::clipboard()->setText(QString(c.size, u'p'));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
            ASSERT_GT(win->Export_Memo->toPlainText().size(), c.size);
        }

        disk.fill(c.room);
        messages.clear();
        SaveDialog::setResponder([&](SaveDialog &d) {
            d.FileName = result;
            return true;
        });
        clickSave();
        EXPECT_EQ(messages,
                  QStringList{QString("Cannot save the export result to \"%1\": No space left on device.").arg(result)});
        EXPECT_EQ(SmallDisk::bytes(result), "old result\r\n");

        // The learner closes the program, which writes the settings.
        win->close();
        stop();
        EXPECT_EQ(messages.mid(1), QStringList{QString("Unable to write to %1: No space left on device").arg(ini)});
        EXPECT_EQ(SmallDisk::bytes(ini), oldIni);
        EXPECT_EQ(disk.files(), (QStringList{"Lexomantis.Ini", "filler", "result.txt"}));

        // With room again the next run reads the old settings and writes them back at its end.
        disk.empty();
        start();
        EXPECT_EQ(win->BasicParams.RunTimes, 8);
        stop();
        EXPECT_EQ(messages.size(), 2);
        const QByteArray saved = SmallDisk::bytes(ini);
        EXPECT_TRUE(saved.contains("RunTimes=8\r\n"));
        EXPECT_TRUE(saved.contains("[TipOfToday]\r\nTip1=" + QByteArray(c.size, 't') + "\r\n"));
        EXPECT_EQ(disk.files(), (QStringList{"Lexomantis.Ini", "result.txt"}));
    }
}

} // namespace

#include "gui_export.moc"
