#include "CommonDialogs.h"
#include "QtPrinters.h"
#include "SharedDatabase.h"
#include "TestDatabase.h"
#include "WindowFixture.h"
#include "importer/uDM.h"
#include "importer/uMain.h"
#include "uWordImport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QFileInfo>
#include <functional>
#include <ostream>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

// Every file picker of both programs given a file of a word database that the process has open:
// the database itself, its -wal, its -shm, or a symbolic link to it. Each is refused with a message
// that names the file, before anything opens it: the process still holds its locks on the database
// (so another process that opens and closes it afterwards leaves the WAL in place), and the
// database is unchanged, byte for byte and row for row.
//
// The learning program's pickers (and the importer's old-folder picker, which opens a database) are
// given the learning program's database; the importer's other pickers are given the old
// installation's database that the importer itself has open, as it has in a run of its own.

namespace
{

const QString oldKey = QString::fromLatin1(importer::DefaultOldDatabasePassword);

// The last four are no regular files, for the pickers that read one.
enum class Target { Database, Wal, Shm, LinkToDatabase, Fifo, Socket, Device, Folder };
const char *targetName(Target t)
{
    switch (t) {
    case Target::Database:
        return "Database";
    case Target::Wal:
        return "Wal";
    case Target::Shm:
        return "Shm";
    case Target::LinkToDatabase:
        return "LinkToDatabase";
    case Target::Fifo:
        return "Fifo";
    case Target::Socket:
        return "Socket";
    case Target::Device:
        return "Device";
    case Target::Folder:
        return "Folder";
    }
    return "";
}

class OwnFilesTest;

struct Picker {
    const char *name;
    bool importersOwnDatabase; // the live database is the importer's old one, not the learner's
    std::function<void(OwnFilesTest &)> prepare; // what comes before the pick
    // Picks `file` the way this picker reaches it; returns the name that the message must name.
    std::function<QString(OwnFilesTest &, const QString &file)> pick;
    const char *refusal;                             // what the message says after the name
    std::function<void(OwnFilesTest &)> nothingDone; // checks that nothing was loaded or written
};

struct OwnFileCase {
    const Picker *picker;
    Target target;
};
void PrintTo(const OwnFileCase &c, std::ostream *os) { *os << c.picker->name << targetName(c.target); }

class OwnFilesTest : public WindowFixture, public ::testing::WithParamInterface<OwnFileCase>
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        withSample = false;
        extraSql << QStringLiteral("INSERT INTO Words (Word, Length, ReverseWord, ShowCount) VALUES "
                                   "('alpha', 5, 'ahpla', 2), ('beta', 4, 'ateb', 0)");
        writeSettings(QStringLiteral("[Run]\nLastWordSetCondition= 1 = 1  order by word \n"));
        start();
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
        jumpTo(QStringLiteral("1"));
        OpenDialog::setResponder([this](OpenDialog &d) {
            d.FileName = nextFile;
            return !nextFile.isEmpty();
        });
        SaveDialog::setResponder([this](SaveDialog &d) {
            d.FileName = nextFile;
            return !nextFile.isEmpty();
        });
        FolderBrowser::setResponder([this](FolderBrowser &b) {
            b.Folder = nextFolder;
            return !nextFolder.isEmpty();
        });
    }
    void TearDown() override
    {
        importerWin.reset();
        importerDm.reset();
        wordList.reset();
        OpenDialog::setResponder({});
        SaveDialog::setResponder({});
        FolderBrowser::setResponder({});
        WindowFixture::TearDown();
    }

public:
    using WindowFixture::dbPath;
    using WindowFixture::dir;
    using WindowFixture::messages;
    using WindowFixture::win;

    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    QString folder(const QString &sub) const
    {
        QDir(dir()).mkpath(sub);
        return QDir(dir()).filePath(sub);
    }
    QString oldDb() const { return folder(QStringLiteral("old")) + QStringLiteral("/Lexomantis.dll"); }
    // The old installation that the importer's pickers start from: one word shown.
    void makeOld()
    {
        ASSERT_FALSE(makeTestDatabase(
                         folder(QStringLiteral("old")), oldKey,
                         {QStringLiteral("INSERT INTO Words (Word, Length, ReverseWord, ShowCount, "
                                         "LearnLevel) VALUES ('gamma', 5, 'ammag', 3, 'B')")})
                         .isEmpty());
    }
    // A folder of its own whose `name` is a symbolic link to `file`.
    QString folderLinkingTo(const QString &file, const QString &name)
    {
        const QString f = folder(QStringLiteral("pick"));
        EXPECT_EQ(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(f + u'/' + name).constData()), 0);
        return f;
    }
    void pickFile(const QString &file, QWidget *button)
    {
        nextFile = file;
        click(button);
        nextFile.clear();
    }
    void pickFolder(const QString &f, QWidget *button)
    {
        nextFolder = f;
        click(button);
        nextFolder.clear();
    }

    // The importer as its program body builds it, on the given page; with the old installation
    // picked when `withOld` (its database is then open in the importer).
    void openImporter(int page, bool withOld)
    {
        importerWin = std::make_unique<importer::TMain_Frm>();
        importerDm = std::make_unique<importer::TDM>();
        importerWin->BindDataModule(importerDm.get());
        importerWin->show();
        if (withOld) {
            pickFolder(folder(QStringLiteral("old")), importerWin->SelectOldDir_Btn);
            ASSERT_EQ(importerWin->ExportCount_Lab->text(), QStringLiteral("1 words"));
        }
        QTabBar *tabs = importerWin->UserData_PC->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        ASSERT_EQ(importerWin->UserData_PC->currentIndex(), page);
    }

    std::unique_ptr<TWordImport_Frm> wordList;
    std::unique_ptr<importer::TMain_Frm> importerWin;
    std::unique_ptr<importer::TDM> importerDm;
    QString nextFile, nextFolder;
};

// SHA-256 of a file, read by another process: opening it here would drop this process's locks.
QString digest(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("sha256sum"), {file});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return QStringLiteral("unreadable: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromLatin1(p.readAllStandardOutput()).section(u' ', 0, 0);
}

const Picker pickers[] = {
    {"WordListLoad", false,
     [](OwnFilesTest &t) {
         t.wordList = std::make_unique<TWordImport_Frm>(nullptr);
         t.wordList->show();
     },
     [](OwnFilesTest &t, const QString &file) {
         t.pickFile(file, t.wordList->findChild<QAbstractButton *>(QStringLiteral("Load_Btn")));
         return file;
     },
     ": it is not a word list, and nothing was loaded. Choose another file.",
     [](OwnFilesTest &t) {
         EXPECT_EQ(t.wordList->findChild<QPlainTextEdit *>(QStringLiteral("WordList_Memo"))->toPlainText(), QString());
     }},
    {"ExportPageSave", false,
     [](OwnFilesTest &t) {
         QTabBar *tabs = t.win->Word_PC->tabBar();
         QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(t.win->Word_PC->indexOf(t.win->Export_TS)).center());
         t.win->Export_Memo->setPlainText(QStringLiteral("alpha\nbeta"));
     },
     [](OwnFilesTest &t, const QString &file) {
         t.pickFile(file, t.win->Save_Btn);
         return file;
     },
     ". Choose another file.",
     [](OwnFilesTest &t) { EXPECT_EQ(t.win->Export_Memo->toPlainText(), QStringLiteral("alpha\nbeta")); }},
    // Picking a folder opens its Lexomantis.dll as the old installation's database; here the
    // importer has the database open as the new one, as during an import into it.
    {"ImporterOldFolder", false,
     [](OwnFilesTest &t) {
         t.openImporter(0, false);
         t.importerDm->New_Conn->open(t.dbPath(), QString::fromLatin1(kTestDatabaseKey));
     },
     [](OwnFilesTest &t, const QString &file) {
         const QString f = file == t.dbPath() ? t.dir() : t.folderLinkingTo(file, QStringLiteral("Lexomantis.dll"));
         t.pickFolder(f, t.importerWin->SelectOldDir_Btn);
         return f + QStringLiteral("/Lexomantis.dll");
     },
     ": it cannot be opened as the old version's database as well.\nChoose another directory.",
     [](OwnFilesTest &t) {
         EXPECT_FALSE(t.importerDm->Old_CDS->isActive());
         EXPECT_EQ(t.importerWin->ExportCount_Lab->text(), QString());
     }},
    {"ImporterUserDataFile", true, [](OwnFilesTest &t) { t.openImporter(1, true); },
     [](OwnFilesTest &t, const QString &file) {
         t.pickFile(file, t.importerWin->UserDataFile_Btn);
         return file;
     },
     ": it is not a user data file, and nothing was loaded.\nChoose another file.",
     [](OwnFilesTest &t) {
         EXPECT_FALSE(t.importerDm->New_CDS->isActive());
         EXPECT_EQ(t.importerWin->UserDataFile_Edt->text(), QString());
     }},
    // The export writes Lexomantis.udf into the picked folder; there it links to the file.
    {"ImporterOutputFolder", true, [](OwnFilesTest &t) { t.openImporter(0, true); },
     [](OwnFilesTest &t, const QString &file) {
         const QString f = t.folderLinkingTo(file, QStringLiteral("Lexomantis.udf"));
         t.pickFolder(f, t.importerWin->UserDataOutDirSel_Btn);
         OwnFilesTest::click(t.importerWin->Export_Btn);
         return f + QStringLiteral("/Lexomantis.udf");
     },
     ".\nChoose another output directory.",
     [](OwnFilesTest &t) {
         EXPECT_TRUE(QFileInfo(t.folder(QStringLiteral("pick")) + QStringLiteral("/Lexomantis.udf")).isSymLink());
     }},
    // The import opens the picked folder's Lexomantis.dll as the new installation's database.
    {"ImporterNewFolder", true,
     [](OwnFilesTest &t) {
         t.openImporter(0, true);
         t.pickFolder(t.folder(QStringLiteral("out")), t.importerWin->UserDataOutDirSel_Btn);
         OwnFilesTest::click(t.importerWin->Export_Btn);
         t.pickFile(t.folder(QStringLiteral("out")) + QStringLiteral("/Lexomantis.udf"), t.importerWin->UserDataFile_Btn);
         ASSERT_TRUE(t.importerDm->New_CDS->isActive());
     },
     [](OwnFilesTest &t, const QString &file) {
         const QString f = file == t.oldDb() ? t.folder(QStringLiteral("old"))
                                             : t.folderLinkingTo(file, QStringLiteral("Lexomantis.dll"));
         t.pickFolder(f, t.importerWin->SelectNewDir_Btn);
         OwnFilesTest::click(t.importerWin->Import_Btn);
         return f + QStringLiteral("/Lexomantis.dll");
     },
     ": nothing was imported into it.\nChoose another new version directory.",
     [](OwnFilesTest &t) {
         EXPECT_EQ(t.importerWin->ImportCount_Lab->text(), QString());
         EXPECT_FALSE(t.importerDm->New_Conn->connected());
     }},
};

std::vector<OwnFileCase> allCases()
{
    std::vector<OwnFileCase> cases;
    for (const Picker &p : pickers)
        for (Target t : {Target::Database, Target::Wal, Target::Shm, Target::LinkToDatabase})
            cases.push_back({&p, t});
    return cases;
}

TEST_P(OwnFilesTest, IsRefusedByNameAndTheDatabaseKeepsItsLocksAndItsContent)
{
    const Picker &picker = *GetParam().picker;
    makeOld();
    if (HasFatalFailure())
        return;
    const QString live = picker.importersOwnDatabase ? oldDb() : dbPath();
    const QString key = picker.importersOwnDatabase ? oldKey : QString::fromLatin1(kTestDatabaseKey);
    const QStringList files = {live, live + QStringLiteral("-wal"), live + QStringLiteral("-shm")};
    QString file;
    switch (GetParam().target) {
    case Target::Database:
        file = live;
        break;
    case Target::Wal:
        file = files.at(1);
        break;
    case Target::Shm:
        file = files.at(2);
        break;
    case Target::LinkToDatabase:
        file = folder(QStringLiteral("links")) + QStringLiteral("/words.txt");
        ASSERT_EQ(::symlink(QFile::encodeName(live).constData(), QFile::encodeName(file).constData()), 0);
        break;
    default:
        FAIL() << "not a database file";
    }
    picker.prepare(*this);
    if (HasFatalFailure())
        return;

    const auto locksHeld = [&live] { return engineLocksHeld(live); };
    ASSERT_TRUE(locksHeld()) << "the database is not open";
    const QStringList bytesBefore = {digest(files.at(0)), digest(files.at(1))};
    const QString rows = QStringLiteral("SELECT group_concat(Word || ':' || ShowCount || ':' || ifnull(LearnLevel, '') "
                                        "|| ':' || ifnull(MemoryHelp, ''), ' ') FROM (SELECT * FROM Words ORDER BY Word)");
    const QStringList rowsBefore = runPeer(live, key, {rows});
    EXPECT_EQ(rowsBefore.value(0).section(u' ', 0, 0),
              picker.importersOwnDatabase ? QStringLiteral("gamma:3:B:") : QStringLiteral("alpha:3:C:"));
    messages.clear();

    const QString named = picker.pick(*this, file);

    ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    const QString message = messages.at(0);
    EXPECT_TRUE(message.contains(u'"' + QDir::toNativeSeparators(named) + u'"')) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QLatin1String(picker.refusal))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("that this program has open"))) << message.toStdString();
    picker.nothingDone(*this);

    EXPECT_TRUE(locksHeld()) << "a lock on the database is gone";
    EXPECT_EQ((QStringList{digest(files.at(0)), digest(files.at(1))}), bytesBefore) << "the database changed";
    EXPECT_TRUE(QFileInfo(file).exists());

    // Another process reads the rows and closes; this one still holds the database, so the WAL
    // stays.
    EXPECT_EQ(runPeer(live, key, {rows}), rowsBefore);
    EXPECT_TRUE(QFile::exists(files.at(1))) << "the -wal went when another process closed the database";
    EXPECT_TRUE(QFile::exists(files.at(2)));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(EachPickerAndFile, OwnFilesTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<OwnFileCase> &info) {
                             return std::string(info.param.picker->name) + targetName(info.param.target);
                         });

namespace
{

// A FIFO whose writer waits for a reader: a picker that opened it would read a line and go on
// instead of waiting forever, so that a picker which opens it fails the test rather than hangs.
// The writer ends with the test in any case.
class FifoWithWriter
{
public:
    explicit FifoWithWriter(const QString &path) : path(QFile::encodeName(path))
    {
        if (::mkfifo(this->path.constData(), 0600) != 0)
            return;
        writer = std::thread([this] {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr); // a reader gone is an error, not the end
            const int fd = ::open(this->path.constData(), O_WRONLY);
            if (fd >= 0) {
                (void)!::write(fd, "apple\n", 6);
                ::close(fd);
            }
        });
    }
    ~FifoWithWriter()
    {
        if (!writer.joinable())
            return;
        const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK); // lets the writer in
        writer.join();
        if (reader >= 0)
            ::close(reader);
    }
    bool made() const { return writer.joinable(); }

private:
    QByteArray path;
    std::thread writer;
};

bool makeSocket(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd); // the socket's name stays
    return bound;
}

class NotARegularFile : public OwnFilesTest
{
};

// Every picker that reads a file refuses one that is no regular file by name, before opening it.
TEST_P(NotARegularFile, IsRefusedByNameBeforeItIsOpened)
{
    const Picker &picker = *GetParam().picker;
    makeOld();
    if (HasFatalFailure())
        return;
    QString file = folder(QStringLiteral("pick")) + QStringLiteral("/list.txt");
    std::unique_ptr<FifoWithWriter> fifo;
    QString what;
    switch (GetParam().target) {
    case Target::Fifo:
        fifo = std::make_unique<FifoWithWriter>(file);
        ASSERT_TRUE(fifo->made());
        what = QStringLiteral("a named pipe (FIFO)");
        break;
    case Target::Socket:
        ASSERT_TRUE(makeSocket(file));
        what = QStringLiteral("a socket");
        break;
    case Target::Device:
        file = QStringLiteral("/dev/null");
        what = QStringLiteral("a device");
        break;
    case Target::Folder:
        QDir().mkpath(file);
        what = QStringLiteral("a folder");
        break;
    default:
        FAIL() << "a regular file";
    }
    picker.prepare(*this);
    if (HasFatalFailure())
        return;
    messages.clear();

    const QString named = picker.pick(*this, file);

    EXPECT_EQ(messages, QStringList(QStringLiteral("The file \"%1\" is %2%3")
                                        .arg(QDir::toNativeSeparators(named), what,
                                             QLatin1String(picker.refusal))));
    picker.nothingDone(*this);
}

std::vector<OwnFileCase> readingCases()
{
    std::vector<OwnFileCase> cases;
    for (const Picker &p : pickers)
        if (p.name == std::string("WordListLoad") || p.name == std::string("ImporterUserDataFile"))
            for (Target t : {Target::Fifo, Target::Socket, Target::Device, Target::Folder})
                cases.push_back({&p, t});
    return cases;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(EachReadingPicker, NotARegularFile, ::testing::ValuesIn(readingCases()),
                         [](const ::testing::TestParamInfo<OwnFileCase> &info) {
                             return std::string(info.param.picker->name) +
                                    targetName(info.param.target);
                         });
