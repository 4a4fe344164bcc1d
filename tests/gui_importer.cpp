/*
 * Tests of the user data importer: its window, TMain_Frm, is bound to its data module, TDM.
 * Together they export the seen words of an old-version database folder into a .udf data packet,
 * load such a file on the second page, and write its rows into a new-version database. The fixture
 * replaces message boxes, the folder browser and the open dialog with responders. These record
 * every text, title and filter in order, and answer from nextFolder, nextFile and answer, so plain
 * mouse clicks drive the whole flow. Databases are made with makeTestDatabase under the old or new
 * key, and results are read back with queryValue.
 */
#include "DataPacket.h"
#include "CommonDialogs.h"
#include "MemoryTableModel.h"
#include "MessageBox.h"
#include "QtPrinters.h"
#include "SmallDisk.h"
#include "TestDatabase.h"
#include "importer/uDM.h"
#include "importer/uMain.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <ostream>

#include <unistd.h>

using importer::TDM;
using importer::TMain_Frm;

namespace
{

// The keys the importer uses by default for old-version and new-version databases. Every database
// made below uses the matching one, so the importer can open it.
const QString oldKey = QString::fromLatin1(importer::DefaultOldDatabasePassword);
const QString newKey = QString::fromLatin1(importer::DefaultDatabasePassword);

// `seen` words shown at least once among `total`, named w1, w2, ...
QString words(int total, int seen)
{
    // A recursive CTE counts i from 1 to total. It inserts 'w' || i at level B, with ShowCount i
    // for the first seen rows and 0 for the rest, and MemoryHelp 'note ' || i. For example,
    // words(5, 3) gives w1 to w5 with ShowCounts 1, 2, 3, 0, 0.
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < %1) INSERT INTO Words (Word, LearnLevel, ShowCount, "
                          "MemoryHelp) SELECT 'w' || i, 'B', CASE WHEN i <= %2 THEN i ELSE 0 END, "
                          "'note ' || i FROM n")
        .arg(total)
        .arg(seen);
}

// The importer as its program body builds it: the window, then the data module.
class ImporterWindowTest : public ::testing::Test
{
protected:
    // Installs the responders before the window exists, then builds the window, the data module
    // and the binding. The window is activated, so clicks and typed keys reach it.
    void SetUp() override
    {
        platform::setMessageResponder([this](const platform::MessageRequest &r) {
            messages.append(r.text);
            // A Yes/No question gets the fixture's answer, which is No unless a test changes it.
            // Every other box is answered Ok.
            return r.buttons == platform::MsgButtons::YesNo ? answer : platform::MsgAnswer::Ok;
        });
        FolderBrowser::setResponder([this](FolderBrowser &b) {
            titles.append(b.Title);
            // An empty nextFolder counts as cancelling the browser, and the responder returns
            // false.
            if (nextFolder.isEmpty())
                return false;
            b.Folder = nextFolder;
            return true;
        });
        OpenDialog::setResponder([this](OpenDialog &d) {
            filters.append(d.Filter);
            if (nextFile.isEmpty())
                return false;
            d.FileName = nextFile;
            return true;
        });
        win = std::make_unique<TMain_Frm>();
        dm = std::make_unique<TDM>();
        win->BindDataModule(dm.get());
        win->show();
        QApplication::setActiveWindow(win.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    }
    // Destroys the data module first and the window second. The responders are cleared last, so
    // anything shown while they are torn down still goes to them.
    void TearDown() override
    {
        dm.reset();
        win.reset();
        FolderBrowser::setResponder({});
        OpenDialog::setResponder({});
        platform::setMessageResponder({});
    }
    // Creates the subfolder if needed and returns its path, so repeated calls with the same name
    // give the same folder.
    QString dir(const QString &sub) const
    {
        QDir(tmp.path()).mkpath(sub);
        return tmp.filePath(sub);
    }
    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // nextFolder is set only for this one click, so any later browser opens cancel.
    void pickFolder(QToolButton *button, const QString &folder)
    {
        nextFolder = folder;
        click(button);
        nextFolder.clear();
    }
    // Clicks the tab itself, as the learner does, and checks that the page really changed.
    void showPage(int page)
    {
        QTabBar *bar = win->UserData_PC->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
        ASSERT_EQ(win->UserData_PC->currentIndex(), page);
    }
    // Chooses a file through the file dialog, as the learner does on the import page.
    void chooseFile(const QString &file)
    {
        nextFile = file;
        click(win->UserDataFile_Btn);
        nextFile.clear();
    }
    // Clicking first gives the edit focus. Keys are then typed into it, so the edit's own handling
    // of typed text runs, unlike with setText.
    void typeInto(QLineEdit *edit, const QString &text)
    {
        click(edit);
        ASSERT_EQ(QApplication::focusWidget(), edit);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

    QTemporaryDir tmp;
    std::unique_ptr<TMain_Frm> win;
    std::unique_ptr<TDM> dm;
    // Every text shown by a message box, every folder browser title and every open dialog filter,
    // in the order they appeared.
    QStringList messages, titles, filters;
    QString nextFolder, nextFile;
    platform::MsgAnswer answer = platform::MsgAnswer::No; // to a question with Yes and No
};

// Saves rows as a data packet with the given columns; returns the file name.
QString savePacket(const QString &file, const QList<MemoryColumn> &columns,
                   const QVector<MemoryRow> &rows)
{
    // The rows are written as a data packet with the given columns. The file name is returned, so
    // calls can be nested in chooseFile.
    MemoryTable table;
    table.setColumns(columns);
    table.open(rows);
    DataPacket::saveToFile(table, file);
    return file;
}

// Rows w1..wN of the user data file: level A, shown 100 + i times, a note of their own.
QVector<MemoryRow> userRows(int count)
{
    // The six values follow the grid's column order. userRows(2) gives w1 with ShowTimes 101 and
    // note "mine 1", and w2 with 102 and "mine 2", both at level A, with no meanings.
    QVector<MemoryRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({QStringLiteral("w%1").arg(i), "A", 100 + i, QVariant(), QVariant(),
                     QStringLiteral("mine %1").arg(i)});
    return rows;
}

} // namespace

TEST_F(ImporterWindowTest, StartsOnTheExportPageWithEmptyCountsAndTheDefaultOptions)
{
    EXPECT_EQ(win->windowTitle(), "Lexomantis User Data Importer 1.0");
    EXPECT_EQ(win->size(), QSize(751, 743));
    EXPECT_EQ(win->UserData_PC->currentWidget(), win->TabSheet1);
    EXPECT_EQ(win->UserData_PC->tabText(0), "1.  Export  User Data ");
    EXPECT_EQ(win->UserData_PC->tabText(1), "2.  Import  User Data");
    EXPECT_EQ(win->ExportCount_Lab->text(), "");
    EXPECT_EQ(win->ImportCount_Lab->text(), "");
    EXPECT_TRUE(win->LearnLevel_Chk->isChecked());
    EXPECT_TRUE(win->ShowTimes_Chk->isChecked());
    EXPECT_FALSE(win->EnglishMeanings_Chk->isChecked());
    EXPECT_FALSE(win->NativeMeanings_Chk->isChecked());
    EXPECT_FALSE(win->MemoryHelp_Chk->isChecked());

    // The grid's titles and designed column widths. The import grid's EnglishMeanings column is
    // -1, the default width.
    const struct {
        QTableView *grid;
        QStringList titles;
        QList<int> widths; // -1: the default width
    } grids[] = {
        {win->Export_DBGrid,
         {"Word", "LearnLevel", "ShowTimes", "EnglishMeanings", "NativeMeanings", "MemoryHelp"},
         {91, 77, 85, 88, 108, 146}},
        {win->Import_DBGrid,
         {"Word", "LearnLevel", "ShowTimes", "EnglishMeanings", "NativeMeanings", "MemoryHelp"},
         {91, 78, 83, -1, 112, 141}},
    };
    for (const auto &g : grids) {
        ASSERT_EQ(g.grid->model()->columnCount(), 6);
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(g.grid->model()->headerData(c, Qt::Horizontal).toString(), g.titles.at(c));
            // As designed, or wider where the title would not fit in the font at hand.
            const QString title = g.titles.at(c);
            // The pixel width of the title in the header's font.
            const int fits = g.grid->horizontalHeader()->fontMetrics().horizontalAdvance(title);
            EXPECT_GE(g.grid->columnWidth(c), fits) << c;
            // A column must always fit its title. Its exact designed width is only checked when
            // that width exceeds the title by more than 12 pixels. With -1, it never does. If a
            // title needs 80 pixels, a designed 91 is not checked, since 91 is not above 92.
            if (g.widths.at(c) > fits + 12) {
                EXPECT_EQ(g.grid->columnWidth(c), g.widths.at(c)) << c;
            }
        }
    }
}

TEST_F(ImporterWindowTest, CancelledPickersChangeNothing)
{
    // With nextFolder and nextFile empty, every picker responder cancels.
    for (QToolButton *b : {win->SelectOldDir_Btn, win->UserDataOutDirSel_Btn})
        click(b);
    showPage(1);
    click(win->SelectNewDir_Btn);
    click(win->UserDataFile_Btn);
    // The three folder browser titles in click order. The user data file button opens the open
    // dialog, so it adds a filter, not a title.
    EXPECT_EQ(
        titles,
        (QStringList{"Lexomantis Old Version Directory : ", "User Data File Output Directory :",
                     "Lexomantis New Version Directory : "}));
    EXPECT_EQ(filters, QStringList{"Lexomantis User Data File (*.udf)|*.udf|Any File(*.*)|*.*"});
    for (QLineEdit *e :
         {win->OldDir_Edt, win->UserDataOutDir_Edt, win->NewDir_Edt, win->UserDataFile_Edt})
        EXPECT_EQ(e->text(), "");
    EXPECT_EQ(win->ExportCount_Lab->text(), "");
    EXPECT_FALSE(dm->Old_CDS->isActive());
    EXPECT_FALSE(dm->New_CDS->isActive());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ImporterWindowTest, APickShowsTheCountAndAFolderWithoutADatabaseKeepsIt)
{
    // words(300, 250): only the 250 words shown at least once are listed for export, w1 to w250.
    ASSERT_FALSE(makeTestDatabase(dir("old"), oldKey, {words(300, 250)}).isEmpty());
    pickFolder(win->SelectOldDir_Btn, dir("old"));
    EXPECT_EQ(win->OldDir_Edt->text(), dir("old"));
    EXPECT_EQ(win->ExportCount_Lab->text(), "250 words");
    EXPECT_EQ(win->Export_DBGrid->model()->rowCount(), 250);
    // Row 1 is the second word, so rows keep the words' order.
    EXPECT_EQ(win->Export_DBGrid->model()->index(1, 0).data().toString(), "w2");

    // A folder without a database gives the message, but the count and the grid from the previous
    // pick remain.
    pickFolder(win->SelectOldDir_Btn, dir("nothing"));
    EXPECT_EQ(messages, QStringList{"Can not find lexomantis.dll in this directory.\n"
                                    "This is not a valid lexomantis dirctory!"});
    EXPECT_EQ(win->ExportCount_Lab->text(), "250 words");
    EXPECT_EQ(win->Export_DBGrid->model()->rowCount(), 250);
}

TEST_F(ImporterWindowTest, ExportWithAnEmptyOutputFolderWarns)
{
    // The output folder is never picked here, so its box is empty when Export is clicked.
    ASSERT_FALSE(makeTestDatabase(dir("old"), oldKey, {words(3, 2)}).isEmpty());
    pickFolder(win->SelectOldDir_Btn, dir("old"));
    click(win->Export_Btn);
    EXPECT_EQ(messages, QStringList{"User data file output directory does not exist!"});
}

TEST_F(ImporterWindowTest, ExportsLoadsAndImportsIntoAFolderTypedByHand)
{
    // The old database has five words, three of them seen. The new one has w1 and w2, both unseen.
    ASSERT_FALSE(makeTestDatabase(dir("old"), oldKey, {words(5, 3)}).isEmpty());
    ASSERT_FALSE(makeTestDatabase(dir("new"), newKey, {words(2, 0)}).isEmpty());
    pickFolder(win->SelectOldDir_Btn, dir("old"));
    pickFolder(win->UserDataOutDirSel_Btn, dir("out"));
    EXPECT_EQ(win->UserDataOutDir_Edt->text(), dir("out"));
    click(win->Export_Btn);
    // The export always writes Lexomantis.udf into the output folder.
    const QString file = dir("out") + "/Lexomantis.udf";
    EXPECT_EQ(messages.value(0), "User Data File has been saved to " + file);

    showPage(1);
    nextFile = file;
    click(win->UserDataFile_Btn);
    EXPECT_EQ(win->UserDataFile_Edt->text(), file);
    EXPECT_EQ(win->Import_DBGrid->model()->rowCount(), 3);
    // Row 2 is w3. Its ShowTimes in column 2 is 3, from words(5, 3).
    EXPECT_EQ(win->Import_DBGrid->model()->index(2, 2).data().toString(), "3");

    // The new folder is typed, not picked. The import must work from the box's text alone.
    typeInto(win->NewDir_Edt, dir("new"));
    // MemoryHelp is off by default, so this click turns it on and the notes are imported too.
    click(win->MemoryHelp_Chk);
    click(win->Import_Btn);
    EXPECT_EQ(messages.value(1),
              "User data has been imported to lexomantis new version in \n" + dir("new"));
    // The count of imported rows, followed by the last word.
    EXPECT_EQ(win->ImportCount_Lab->text(), "3  w3");
    QCoreApplication::processEvents(); // the grid moves when events run, as the box's loop does
    EXPECT_EQ(win->Import_DBGrid->currentIndex().row(), 2);
    // Each entry joins Word, ShowCount and MemoryHelp. For example, w1 with 1 and "note 1" gives
    // "w11note 1". w3 is not in the new database beforehand, yet it appears with its count and
    // note after the import.
    EXPECT_EQ(queryValue(dir("new") + "/Lexomantis.dll", newKey,
                         "SELECT group_concat(Word || ShowCount || MemoryHelp, ',') FROM Words")
                  .toString(),
              "w11note 1,w22note 2,w33note 3");
}

// The user data file on a small full disk, with few words and with many that fit in part: the
// export says why it failed, never that it saved, and the old file stays whole.
TEST_F(ImporterWindowTest, OnAFullDiskTheOldUserDataFileStaysWholeAndTheLearnerIsToldWhy)
{
    // Two sizes of export: two words, and 3000 words, of which part fits in the room left.
    for (const int seen : {2, 3000}) {
        SCOPED_TRACE(seen);
        SmallDisk disk;
        // The test is skipped when no small disk can be mounted, and the reason is printed.
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot().toStdString();
        const QString old = dir(QString("old%1").arg(seen));
        ASSERT_FALSE(makeTestDatabase(old, oldKey, {words(seen, seen)}).isEmpty());
        showPage(0);
        pickFolder(win->SelectOldDir_Btn, old);
        pickFolder(win->UserDataOutDirSel_Btn, disk.path());
        const QString file = disk.filePath("Lexomantis.udf");
        // An older one-row user data file already lies at the output path. Its bytes are kept to
        // show that the failed export leaves it whole.
        const QByteArray older =
            SmallDisk::bytes(savePacket(file, TDM::UserDataColumns(), userRows(1)));
        // The fill amount differs by export size: 16 * 1024 for the 3000-word export, 0 for the
        // two-word one.
        disk.fill(seen > 100 ? 16 * 1024 : 0);
        messages.clear();
        click(win->Export_Btn);
        // Exactly one box with the write error; no box ever says the file was saved.
        EXPECT_EQ(messages, QStringList{file + ": cannot write the file: No space left on device"});
        EXPECT_EQ(SmallDisk::bytes(file), older);
        // Only the older file and the filler remain, so the failed export left no other file
        // behind.
        EXPECT_EQ(disk.files(), (QStringList{"Lexomantis.udf", "filler"}));
        // The busy cursor must be gone after the failure.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // With room again the same export is saved and loads back.
        disk.empty();
        click(win->Export_Btn);
        EXPECT_EQ(messages.value(1), "User Data File has been saved to " + file);
        showPage(1);
        nextFile = file;
        click(win->UserDataFile_Btn);
        EXPECT_EQ(win->Import_DBGrid->model()->rowCount(), seen);
        // The filler is gone, and the saved file is the only one on the disk.
        EXPECT_EQ(disk.files(), QStringList{"Lexomantis.udf"});
    }
}

TEST_F(ImporterWindowTest, AForeignUserDataFileShowsTheErrorAndKeepsTheGrid)
{
    // A file named like a user data file that holds plain text.
    QFile foreign(dir("out") + "/foreign.udf");
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("this is no data packet");
    foreign.close();
    showPage(1);
    nextFile = foreign.fileName();
    click(win->UserDataFile_Btn);
    ASSERT_EQ(messages.size(), 1);
    // Only the start of the message is fixed: the file name and why it was refused.
    EXPECT_TRUE(messages[0].startsWith(foreign.fileName() + ": not a user data file"))
        << messages[0].toStdString();
    // The import grid's dataset stays closed after the refusal.
    EXPECT_FALSE(dm->New_CDS->isActive());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ImporterWindowTest, AWordThatIsNotTextIsRefusedNamingTheRow)
{
    MemoryTable rows;
    rows.setColumns(TDM::UserDataColumns());
    rows.open({{"w1", "A", 5, QVariant(), QVariant(), QVariant()},
               {"abXcd", "A", 6, QVariant(), QVariant(), QVariant()}});
    const QString file = dir("out") + "/Lexomantis.udf";
    // Both rows are saved as a sound data packet, and then one code unit of the second word is
    // changed in the file.
    DataPacket::saveToFile(rows, file);
    // The X becomes a high surrogate without its pair.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // The 'X' is found as that byte followed by a zero byte. That is its 16-bit code unit stored
    // low byte first, and the two bytes are overwritten in place.
    const qsizetype x = bytes.indexOf(QByteArray("X\0", 2));
    ASSERT_GT(x, 0);
    bytes[x] = '\0';
    bytes[x + 1] = '\xD8';
    ASSERT_TRUE(f.seek(0));
    // The same number of bytes is written back over the file, so the file's length does not
    // change.
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();

    showPage(1);
    nextFile = file;
    click(win->UserDataFile_Btn);
    ASSERT_EQ(messages.size(), 1);
    // The message names the column and the row, counted from 1.
    EXPECT_EQ(messages[0], file + ": the Word of row 2 is not valid text (a UTF-16 surrogate "
                                  "without its pair)");
    EXPECT_FALSE(dm->New_CDS->isActive());
}

TEST_F(ImporterWindowTest, ClicksDuringAnImportStartNothingElse)
{
    ASSERT_FALSE(makeTestDatabase(dir("new"), newKey, {words(3, 0)}).isEmpty());
    MemoryTable rows;
    rows.setColumns(TDM::UserDataColumns());
    rows.open({{"w1", "A", 5, QVariant(), QVariant(), QVariant()},
               {"w2", "A", 6, QVariant(), QVariant(), QVariant()}});
    DataPacket::saveToFile(rows, dir("out") + "/Lexomantis.udf");
    // The file is loaded through the data module and the new folder set directly, so only the
    // Import click below goes through the window.
    dm->LoadUserDataFile(dir("out") + "/Lexomantis.udf");
    win->NewDir_Edt->setText(dir("new"));
    // Runs inside the first progress call, which lets pending events through.
    QTimer::singleShot(0, win.get(), [this] {
        click(win->Import_Btn);
        click(win->SelectNewDir_Btn);
    });
    click(win->Import_Btn);
    // A single success box shows that the second Import click did nothing.
    EXPECT_EQ(messages, QStringList{"User data has been imported to lexomantis new version in \n" +
                                    dir("new")});
    EXPECT_TRUE(titles.isEmpty());
    // w1 and w2 get 5 and 6 from the file, once. w3 is not in the file and keeps 0.
    EXPECT_EQ(queryValue(dir("new") + "/Lexomantis.dll", newKey,
                         "SELECT group_concat(ShowCount, ',') FROM Words")
                  .toString(),
              "5,6,0");
}

TEST_F(ImporterWindowTest, GridModelsPassTheModelTester)
{
    // Fatal testers are attached before any data arrives, so every reset, insert and removal on
    // both models is checked as it happens.
    QAbstractItemModelTester oldTester(dm->Old_DS,
                                       QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester newTester(dm->New_DS,
                                       QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_FALSE(makeTestDatabase(dir("old"), oldKey, {words(4, 3)}).isEmpty());
    ASSERT_FALSE(makeTestDatabase(dir("old2"), oldKey, {words(4, 0)}).isEmpty());
    pickFolder(win->SelectOldDir_Btn, dir("old"));
    // Switching to a folder where no word was seen must empty the export model. The label then
    // shows "0 words".
    pickFolder(win->SelectOldDir_Btn, dir("old2"));
    EXPECT_EQ(win->ExportCount_Lab->text(), "0 words");
    EXPECT_EQ(dm->Old_DS->rowCount(), 0);
    // Rows are opened directly on the import dataset to check the model's cells, then closed again
    // to check that the model empties.
    dm->New_CDS->open({{"w1", "A", 1, QVariant(), QVariant(), QVariant()}});
    EXPECT_EQ(dm->New_DS->index(0, 0).data().toString(), "w1");
    EXPECT_FALSE(dm->New_DS->index(0, 3).data().isValid()); // null shows nothing
    dm->New_CDS->close();
    EXPECT_EQ(dm->New_DS->rowCount(), 0);
}

TEST_F(ImporterWindowTest, ARefusedFileLeavesTheBoxNamingTheRowsThatAreLoaded)
{
    ASSERT_FALSE(makeTestDatabase(dir("new"), newKey, {words(3, 0)}).isEmpty());
    const QString good = savePacket(dir("out") + "/good.udf", TDM::UserDataColumns(), userRows(2));
    // A sound data packet, but of other columns.
    const QString other = savePacket(dir("out") + "/other.udf",
                                     {{"Word", MemoryFieldType::UnicodeString, 64},
                                      {"Meaning", MemoryFieldType::UnicodeString, 510}},
                                     {{"w3", "a meaning"}});
    showPage(1);
    const struct {
        QString file;
        QString box; // what the box names afterwards
        int rows;    // rows in the grid
    } steps[] = {{other, "", 0}, {good, good, 2}, {other, good, 2}};
    int refusals = 0;
    for (const auto &step : steps) {
        chooseFile(step.file);
        EXPECT_EQ(win->UserDataFile_Edt->text().toStdString(), step.box.toStdString())
            << step.file.toStdString();
        EXPECT_EQ(win->Import_DBGrid->model()->rowCount(), step.rows);
        // Each refused file must add exactly one box.
        refusals += step.file == other;
        EXPECT_EQ(messages.size(), refusals);
    }

    typeInto(win->NewDir_Edt, dir("new"));
    click(win->Import_Btn);
    // The two refusals come first, so the success text is the third box.
    EXPECT_EQ(messages.value(refusals),
              "User data has been imported to lexomantis new version in \n" + dir("new"));
    // w1 and w2 get ShowCounts 101 and 102 from good.udf. w3 is not in it and keeps 0.
    EXPECT_EQ(queryValue(dir("new") + "/Lexomantis.dll", newKey,
                         "SELECT group_concat(Word || ShowCount, ',') FROM Words")
                  .toString(),
              "w1101,w2102,w30");
}

TEST_F(ImporterWindowTest, ClosingTheWindowDuringAnImportStopsAfterTheRowAndEndsTheProgram)
{
    ASSERT_FALSE(makeTestDatabase(dir("new"), newKey, {words(20, 0)}).isEmpty());
    showPage(1);
    // Twenty rows are loaded, so the import is still running when the close comes.
    chooseFile(savePacket(dir("out") + "/Lexomantis.udf", TDM::UserDataColumns(), userRows(20)));
    typeInto(win->NewDir_Edt, dir("new"));
    click(win->MemoryHelp_Chk);

    // The program's own event loop runs; the learner presses Import, and while the first row's
    // progress lets events through, closes the window.
    QTimer::singleShot(0, win.get(), [this] {
        QTimer::singleShot(0, win.get(), [this] { win->close(); });
        click(win->Import_Btn);
    });
    QTimer stuck; // only so that a program that never ends fails instead of hanging
    stuck.setSingleShot(true);
    // Exit code 99 makes the check below fail if the program never ends on its own.
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    stuck.start(60000);
    // 0 shows the program ended because the window was closed.
    EXPECT_EQ(QApplication::exec(), 0);

    EXPECT_FALSE(win->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The first row whole, the others as they were.
    const QString db = dir("new") + "/Lexomantis.dll";
    // w1 carries all of its file row: level A, 101 shows and the note "mine 1", since MemoryHelp
    // was checked.
    EXPECT_EQ(queryValue(db, newKey,
                         "SELECT LearnLevel || ShowCount || MemoryHelp FROM Words "
                         "WHERE Word = 'w1'")
                  .toString(),
              "A101mine 1");
    // The other 19 words keep level B, 0 shows and their own note. substr(Word, 2) drops the 'w',
    // so w7 must still hold 'note 7'.
    EXPECT_EQ(queryValue(db, newKey,
                         "SELECT count(*) FROM Words WHERE LearnLevel = 'B' AND ShowCount = 0 "
                         "AND MemoryHelp = 'note ' || substr(Word, 2)")
                  .toInt(),
              19);
}

namespace
{

// What lies at the output folder's Lexomantis.udf before the export.
struct ExistingOutputCase {
    const char *name;
    bool link;        // a symbolic link to the file, else the file itself
    const char *file; // "database" (another installation's), "text" or "udf" (an older one)
    platform::MsgAnswer answer; // to the question, should one be asked
    QStringList expected;       // the boxes, "%1" for the output file and "%2" for the linked one
    // Whether the export wrote new bytes over the file at the target.
    bool saved;
};

// Makes a failing case print only its name.
void PrintTo(const ExistingOutputCase &c, std::ostream *os)
{
    *os << c.name;
}

class ExistingOutputFile : public ImporterWindowTest,
                           public ::testing::WithParamInterface<ExistingOutputCase>
{
};

// %1 and %2 are filled in with QString::replace in the test, not with arg.
const QString linkRefused =
    "The user data file was not saved: \"%1\" is a link to \"%2\", which is "
    "not a user data file.\nChoose another output directory.";
// The question asked before replacing a file that is not a user data file.
const QString question =
    "The file \"%1\" is not a user data file.\nDo you want to replace it with the user data file?";
const QString saved = "User Data File has been saved to %1";

// Nothing but a user data file is replaced without the learner's Yes, and never through a link:
// a file that stays keeps every byte, and a link stays a link.
TEST_P(ExistingOutputFile, IsReplacedOnlyWhenItIsAUserDataFileOrTheLearnerSaysYes)
{
    // The kept file is made in another folder. It is then either moved to the output path or
    // linked from it.
    const ExistingOutputCase &c = GetParam();
    ASSERT_FALSE(makeTestDatabase(dir("old"), oldKey, {words(5, 3)}).isEmpty());
    const QString out = dir("out") + "/Lexomantis.udf";
    QString kept;
    // database is a whole new-version database folder file, udf an older one-row export, and
    // anything else a short text file.
    if (c.file == QLatin1String("database")) {
        kept = makeTestDatabase(dir("other"), newKey, {words(4, 2)});
    } else if (c.file == QLatin1String("udf")) {
        kept = savePacket(dir("other") + "/older.udf", TDM::UserDataColumns(), userRows(1));
    } else {
        kept = dir("other") + "/notes.txt";
        QFile notes(kept);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("my notes\n");
    }
    if (c.link)
        ASSERT_EQ(
            ::symlink(QFile::encodeName(kept).constData(), QFile::encodeName(out).constData()), 0);
    else
        ASSERT_TRUE(QFile::rename(kept, out));
    // The file whose bytes matter: the link's target when out is a link, otherwise out itself.
    const QString target = c.link ? kept : out;
    QFile before(target);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // A snapshot taken before the export, to compare the target's bytes afterwards.
    const QByteArray bytes = before.readAll();
    before.close();

    pickFolder(win->SelectOldDir_Btn, dir("old"));
    pickFolder(win->UserDataOutDirSel_Btn, dir("out"));
    answer = c.answer;
    click(win->Export_Btn);

    QStringList expected;
    // Each box template is copied by value, because replace changes the string it is called on.
    for (QString box : c.expected)
        expected << box.replace("%1", out).replace("%2", kept);
    EXPECT_EQ(messages, expected);
    // A link at the output path must still be a link after the export.
    EXPECT_EQ(QFileInfo(out).isSymLink(), c.link);
    QFile after(target);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The bytes change exactly when the case expects a save. For the linked older user data file,
    // that means the linked file itself was rewritten.
    EXPECT_EQ(after.readAll() == bytes, !c.saved);

    // A saved file must load back with the three seen words of words(5, 3).
    if (c.saved) { // it loads back on the import page
        showPage(1);
        chooseFile(out);
        EXPECT_EQ(win->Import_DBGrid->model()->rowCount(), 3);
    }
}

constexpr auto Yes = platform::MsgAnswer::Yes;
constexpr auto No = platform::MsgAnswer::No;

// Links to a database or a text file are refused without a question. A link to an older user data
// file and an older user data file itself are saved without a question. A text file is replaced
// only after Yes.
INSTANTIATE_TEST_SUITE_P(
    , ExistingOutputFile,
    ::testing::Values(
        ExistingOutputCase{"LinkToAnotherDatabase", true, "database", Yes, {linkRefused}, false},
        ExistingOutputCase{"LinkToATextFile", true, "text", Yes, {linkRefused}, false},
        ExistingOutputCase{"LinkToAnOlderUserDataFile", true, "udf", No, {saved}, true},
        ExistingOutputCase{"TextFileAnsweredNo", false, "text", No, {question}, false},
        ExistingOutputCase{"TextFileAnsweredYes", false, "text", Yes, {question, saved}, true},
        ExistingOutputCase{"OlderUserDataFile", false, "udf", No, {saved}, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
