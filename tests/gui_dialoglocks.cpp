#include "SharedDatabase.h"
#include "WindowFixture.h"
#include "importer/uDM.h"
#include "importer/uMain.h"
#include "uWordImport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>

// Each file and folder dialog of both programs, opened while the learning program has its word
// database open: the dialog lists the program folder (the database, its -wal and -shm among the
// files) and is cancelled. This process must still hold its locks on those files, so that another
// process using the database afterwards does not take itself for the last user and delete the WAL.

namespace
{

QString canonical(const QString &path) { return QFileInfo(path).canonicalFilePath(); }

// Cancels every file dialog once it has listed `folder`, taking it there first when it opens
// elsewhere, as a learner who goes to the program folder, looks and cancels.
class ListAndCancel : public QObject
{
public:
    explicit ListAndCancel(const QString &folder) : folder(canonical(folder)) { qApp->installEventFilter(this); }
    ~ListAndCancel() override { qApp->removeEventFilter(this); }

    int shown = 0;
    int listed = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QFileDialog *>(watched);
        if (!dialog || event->type() != QEvent::Show)
            return false;
        ++shown;
        auto *model = dialog->findChild<QFileSystemModel *>();
        if (!model)
            return false; // never shown by this process's own widgets
        connect(model, &QFileSystemModel::directoryLoaded, dialog, [this, dialog](const QString &path) {
            if (canonical(path) != folder)
                return;
            ++listed;
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        });
        // A folder that never lists fails below instead of hanging the run.
        QTimer::singleShot(60000, dialog, &QDialog::reject);
        if (canonical(dialog->directory().absolutePath()) != folder)
            dialog->setDirectory(folder);
        return false;
    }

private:
    QString folder;
};

class DialogLocksTest;

struct DialogCase {
    const char *name;
    std::function<void(DialogLocksTest &)> open; // clicks the control that opens the dialog
};
void PrintTo(const DialogCase &c, std::ostream *os) { *os << c.name; }

class DialogLocksTest : public WindowFixture, public ::testing::WithParamInterface<DialogCase>
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        withSample = false;
        extraSql << QStringLiteral("INSERT INTO Words (Word, Length, ReverseWord) VALUES "
                                   "('alpha', 5, 'ahpla'), ('beta', 4, 'ateb')");
        writeSettings(QStringLiteral("[Run]\nLastWordSetCondition= 1 = 1  order by word \n"));
        start();
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
        jumpTo(QStringLiteral("1"));
    }
    void TearDown() override
    {
        importer.reset();
        importerDm.reset();
        wordList.reset();
        WindowFixture::TearDown();
    }

    QStringList files() const { return {dbPath(), dbPath() + QStringLiteral("-wal"), dbPath() + QStringLiteral("-shm")}; }

public:
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    void saveOnExportPage()
    {
        QTabBar *tabs = win->Word_PC->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(win->Word_PC->indexOf(win->Export_TS)).center());
        click(win->Save_Btn);
    }
    QWidget *wordListDialog()
    {
        wordList = std::make_unique<TWordImport_Frm>(nullptr);
        wordList->show();
        return wordList.get();
    }
    // The importer as its program body builds it, on the given page.
    importer::TMain_Frm *importerWindow(int page)
    {
        importer = std::make_unique<importer::TMain_Frm>();
        importerDm = std::make_unique<importer::TDM>();
        importer->BindDataModule(importerDm.get());
        importer->show();
        QTabBar *tabs = importer->UserData_PC->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        return importer.get();
    }

    std::unique_ptr<TWordImport_Frm> wordList;
    std::unique_ptr<importer::TMain_Frm> importer;
    std::unique_ptr<importer::TDM> importerDm;
};

TEST_P(DialogLocksTest, CancelledDialogKeepsTheDatabaseLocksAndBothProcessesWritesSurvive)
{
    const QString key = QString::fromLatin1(kTestDatabaseKey);
    dm->Connection->execute(QStringLiteral("UPDATE Words SET MemoryHelp = 'ours before' WHERE Word = 'alpha'"));
    const QList<int> before = posixLocksHeld(files());
    ASSERT_GT(before.at(0), 0) << "the database is not open";
    ASSERT_GT(before.at(2), 0);

    {
        ListAndCancel canceller(dir());
        GetParam().open(*this);
        EXPECT_EQ(canceller.shown, 1);
        EXPECT_EQ(canceller.listed, 1) << "the dialog never listed the program folder";
    }
    const QList<int> after = posixLocksHeld(files());
    EXPECT_GT(after.at(0), 0) << "the database's lock is gone";
    EXPECT_GT(after.at(2), 0) << "the -shm file's lock is gone";

    // Another process reads our write, writes its own and closes; we are still there, so the WAL
    // stays.
    EXPECT_EQ(runPeer(dbPath(), key,
                      {QStringLiteral("SELECT MemoryHelp FROM Words WHERE Word = 'alpha'"),
                       QStringLiteral("UPDATE Words SET MemoryHelp = 'theirs' WHERE Word = 'beta'")}),
              QStringList{QStringLiteral("ours before")});
    EXPECT_TRUE(QFile::exists(dbPath() + QStringLiteral("-wal")));
    EXPECT_TRUE(QFile::exists(dbPath() + QStringLiteral("-shm")));

    dm->Connection->execute(QStringLiteral("UPDATE Words SET NativeMeanings = 'ours after' WHERE Word = 'alpha'"));
    stop();
    EXPECT_EQ(dbValue(QStringLiteral("SELECT group_concat(Word || ':' || ifnull(MemoryHelp, '') || ':' || "
                                     "ifnull(NativeMeanings, ''), ' ') FROM (SELECT * FROM Words ORDER BY Word)"))
                  .toString(),
              QStringLiteral("alpha:ours before:ours after beta:theirs:"));
}

const DialogCase dialogCases[] = {
    {"ExportPageSave", [](DialogLocksTest &t) { t.saveOnExportPage(); }},
    {"WordListLoad",
     [](DialogLocksTest &t) {
         DialogLocksTest::click(t.wordListDialog()->findChild<QAbstractButton *>(QStringLiteral("Load_Btn")));
     }},
    {"ImporterOldFolder", [](DialogLocksTest &t) { DialogLocksTest::click(t.importerWindow(0)->SelectOldDir_Btn); }},
    {"ImporterOutputFolder",
     [](DialogLocksTest &t) { DialogLocksTest::click(t.importerWindow(0)->UserDataOutDirSel_Btn); }},
    {"ImporterUserDataFile", [](DialogLocksTest &t) { DialogLocksTest::click(t.importerWindow(1)->UserDataFile_Btn); }},
    {"ImporterNewFolder", [](DialogLocksTest &t) { DialogLocksTest::click(t.importerWindow(1)->SelectNewDir_Btn); }},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(EachDialog, DialogLocksTest, ::testing::ValuesIn(dialogCases),
                         [](const ::testing::TestParamInfo<DialogCase> &info) { return std::string(info.param.name); });
