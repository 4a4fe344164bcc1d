#include "uDM.h"

#include "DataPacket.h"
#include "ImporterHost.h"
#include "MemoryTableModel.h"
#include "MessageBox.h"
#include "OwnDatabaseFiles.h"
#include "SqlConnection.h"
#include "SqlDataSet.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace importer
{

TDM *DM = nullptr;
ImporterHost *Main_FrmHost = nullptr;

const char *const DefaultDatabasePassword = "Quandrelpix_9";
const char *const DefaultOldDatabasePassword = "Ombrestaffelquint_42";

namespace
{

const QString NotLexomantisDir = QStringLiteral(
    "Can not find lexomantis.dll in this directory.\nThis is not a valid lexomantis dirctory!");

QString setting(const char *variable, const char *fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

// The hourglass while the data module works; the default cursor again however it ends.
class BusyCursor
{
public:
    BusyCursor() : m_on(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_on;
};

// Closes a data set and its connection when the block ends, also by an exception: the database
// is open only while it is worked on.
struct CloseOnExit {
    SqlDataSet *set;
    SqlConnection *connection;
    ~CloseOnExit()
    {
        set->close();
        connection->close();
    }
};

QString shownName(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

QString withSeparator(const QString &dir)
{
    return dir.endsWith(u'/') || dir.endsWith(u'\\') ? dir : dir + u'/';
}

} // namespace

TDM::TDM(QObject *parent)
    : QObject(parent),
      DatabasePassword(setting("LEXOMANTIS_DATABASE_PASSWORD", DefaultDatabasePassword)),
      OldDatabasePassword(setting("LEXOMANTIS_OLD_DATABASE_PASSWORD", DefaultOldDatabasePassword)),
      Old_Conn(new SqlConnection(this)), Old_Q(new SqlDataSet(this)),
      Old_CDS(new MemoryTable(this)), New_CDS(new MemoryTable(this)),
      New_Conn(new SqlConnection(this)), New_Q(new SqlDataSet(this)),
      Old_DS(new MemoryTableModel(Old_CDS, this)), New_DS(new MemoryTableModel(New_CDS, this))
{
    // The old installation is only read: it may lie on a disk that cannot be written.
    Old_Conn->setReadOnlyAllowed(true);
    Old_Q->setObjectName(QStringLiteral("Old_Q"));
    Old_Q->setConnection(Old_Conn);
    Old_Q->setSql(QStringLiteral("Select Word, LearnLevel,ShowCount,EnglishMeanings,"
                                 "NativeMeanings,MemoryHelp from Words where ShowCount>0"));
    New_Q->setObjectName(QStringLiteral("New_Q"));
    New_Q->setConnection(New_Conn);
    // The learning program's word, not one another program put in its place meanwhile.
    New_Q->setRowIdentity(QStringLiteral("Words"), QStringLiteral("Word"));
    New_Q->setSql(QStringLiteral("Select Word, LearnLevel,ShowCount,EnglishMeanings,"
                                 "NativeMeanings,MemoryHelp,IsChanged,Length,ReverseWord "
                                 "from Words"));
    Old_CDS->setObjectName(QStringLiteral("Old_CDS"));
    Old_CDS->setColumns(UserDataColumns());
    New_CDS->setObjectName(QStringLiteral("New_CDS"));
    New_CDS->setColumns(UserDataColumns());
    DM = this;
}

TDM::~TDM()
{
    if (DM == this)
        DM = nullptr;
}

QList<MemoryColumn> TDM::UserDataColumns()
{
    using T = MemoryFieldType;
    return {{QStringLiteral("Word"), T::UnicodeString, 64},
            {QStringLiteral("LearnLevel"), T::UnicodeString, 2},
            {QStringLiteral("ShowCount"), T::Int32, 0},
            {QStringLiteral("EnglishMeanings"), T::UnicodeString, 510},
            {QStringLiteral("NativeMeanings"), T::UnicodeString, 510},
            {QStringLiteral("MemoryHelp"), T::UnicodeString, 510}};
}

QString TDM::DatabasePath(const QString &Dir)
{
    return withSeparator(Dir) + QStringLiteral("Lexomantis.dll");
}

QString TDM::MakeConnectionString(const QString &Path, bool UseCurrentPassword) const
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=%1;"
                          "Mode=Share Deny None;Jet OLEDB:Database Password=%2;"
                          "Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=0;")
        .arg(SqlConnection::quoteConnectionValue(Path),
             SqlConnection::quoteConnectionValue(UseCurrentPassword ? DatabasePassword
                                                                    : OldDatabasePassword));
}

void TDM::ShowInfo(const QString &Msg)
{
    platform::messageBox(Main_FrmHost ? Main_FrmHost->HostWindow() : nullptr, Msg,
                         QStringLiteral("Infomation"), platform::MsgButtons::Ok,
                         platform::MsgIcon::Information);
}

void TDM::ShowWarning(const QString &Msg)
{
    platform::messageBox(Main_FrmHost ? Main_FrmHost->HostWindow() : nullptr, Msg,
                         QStringLiteral("Infomation"), platform::MsgButtons::Ok,
                         platform::MsgIcon::Warning);
}

bool TDM::Refused(const QString &path, const QString &what, const QString &message)
{
    if (what.isEmpty())
        return false;
    ShowWarning(message.arg(shownName(path), what));
    return true;
}

void TDM::OpenOldDatabase(const QString &Dir)
{
    const QString path = DatabasePath(Dir);
    if (!QFileInfo(path).isFile()) {
        ShowWarning(NotLexomantisDir);
        return;
    }
    // The engine opens it, so only the importer's other database stands in the way; the old one
    // open now is closed before its successor opens.
    if (Refused(path, platform::databaseFileOf(path, *New_Conn),
                QStringLiteral("The file \"%1\" is %2: it cannot be opened as the old "
                               "version's database as well.\nChoose another directory.")))
        return;
    BusyCursor busy;
    Old_Q->close();
    Old_Conn->setConnectionString(MakeConnectionString(path, false));
    try {
        Old_Q->open();
    } catch (const SqlError &) {
        // An installation of the current version picked as the old one.
        Old_Q->close();
        Old_Conn->setConnectionString(MakeConnectionString(path, true));
        Old_Q->open();
    }
    ProvideOldRows();
}

void TDM::ProvideOldRows()
{
    const QList<MemoryColumn> columns = UserDataColumns();
    QVector<int> fields;
    for (const MemoryColumn &c : columns)
        fields.append(Old_Q->fieldIndex(c.name));
    QVector<MemoryRow> rows;
    rows.reserve(Old_Q->recordCount());
    for (int r = 0; r < Old_Q->recordCount(); ++r) {
        MemoryRow row(columns.size());
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant v = fields.at(c) >= 0 ? Old_Q->valueAt(r, fields.at(c)) : QVariant();
            if (!v.isValid() || v.isNull())
                continue;
            row[c] = columns.at(c).type == MemoryFieldType::Int32 ? QVariant(v.toLongLong())
                                                                  : QVariant(v.toString());
        }
        rows.append(std::move(row));
    }
    Old_CDS->disableControls();
    Old_CDS->close();
    Old_CDS->open(std::move(rows));
    Old_CDS->enableControls();
}

bool TDM::LoadUserDataFile(const QString &FileName)
{
    // Reading a database file this program has open would drop the engine's locks on it, and
    // reading a FIFO would wait for a writer.
    if (Refused(FileName, platform::fileNotToRead(FileName),
                QStringLiteral("The file \"%1\" is %2: it is not a user data file, and "
                               "nothing was loaded.\nChoose another file.")))
        return false;
    BusyCursor busy;
    New_CDS->disableControls();
    try {
        DataPacket::loadFromFile(*New_CDS, FileName);
    } catch (...) {
        New_CDS->enableControls();
        throw;
    }
    New_CDS->enableControls();
    return true;
}

void TDM::ExportUserData(const QString &Dir, QString &FileName)
{
    FileName.clear();
    if (!Old_CDS->isActive()) {
        ShowWarning(QStringLiteral("Please select Lexomantis old version directory first !"));
        return;
    }
    if (Dir.isEmpty() || !QFileInfo(Dir).isDir()) {
        ShowWarning(QStringLiteral("User data file output directory does not exist!"));
        return;
    }
    const QString path = withSeparator(Dir) + QStringLiteral("Lexomantis.udf");
    // A link of that name to a database this program has open: the save would replace it. Its
    // header is not read either: that would drop the engine's locks on it.
    const QString notSaved = QStringLiteral("The user data file was not saved: \"%1\" is %2.\n"
                                            "Choose another output directory.");
    if (Refused(path, platform::ownDatabaseFile(path), notSaved))
        return;
    // The save goes through a link to the file it names: only an older user data file may be
    // replaced so, never another installation's database behind it. A folder is left to the save,
    // which names the system's reason.
    const QFileInfo existing(path);
    const bool foreign = existing.exists() && !existing.isDir() && !DataPacket::isPacketFile(path);
    if (foreign && existing.isSymLink()) {
        Refused(path,
                QStringLiteral("a link to \"%1\", which is not a user data file")
                    .arg(shownName(existing.canonicalFilePath())),
                notSaved);
        return;
    }
    if (foreign && platform::messageBox(Main_FrmHost ? Main_FrmHost->HostWindow() : nullptr,
                                        QStringLiteral("The file \"%1\" is not a user data file.\n"
                                                       "Do you want to replace it with the user "
                                                       "data file?")
                                            .arg(shownName(path)),
                                        QStringLiteral("Infomation"), platform::MsgButtons::YesNo,
                                        platform::MsgIcon::Warning) != platform::MsgAnswer::Yes)
        return;
    {
        BusyCursor busy;
        DataPacket::saveToFile(*Old_CDS, path);
    }
    if (QFileInfo::exists(path)) {
        FileName = path;
        ShowInfo(QStringLiteral("User Data File has been saved to ") + path);
    }
}

void TDM::ImportUserData(const QString &Dir, TImportOptions Options)
{
    if (!New_CDS->isActive()) {
        ShowWarning(QStringLiteral("Please load user data file first!"));
        return;
    }
    const QString path = DatabasePath(Dir);
    if (!QFileInfo(path).isFile()) {
        ShowWarning(NotLexomantisDir);
        return;
    }
    // The old version's database open as the new one too: refused, as a second opening of a
    // database this program has open. The learning program may hold it open, in its own process.
    if (Refused(path, platform::databaseFileOf(path, *Old_Conn),
                QStringLiteral("The file \"%1\" is %2: nothing was imported into it.\n"
                               "Choose another new version directory.")))
        return;
    New_Q->close();
    New_Conn->setConnectionString(MakeConnectionString(path, true));
    try {
        New_Q->open();
    } catch (const SqlError &) {
        New_Q->close();
        New_Conn->setConnectionString(MakeConnectionString(path, false));
        New_Q->open();
    }
    if (!New_Q->isActive())
        return;
    {
        BusyCursor busy;
        CloseOnExit closeNew{New_Q, New_Conn};
        New_CDS->first();
        while (!New_CDS->eof()) {
            // Fixed-width words of older files may carry their padding.
            const QString w = New_CDS->asString(QStringLiteral("Word")).trimmed();
            if (!w.isEmpty()) {
                if (New_Q->locate(QStringLiteral("Word"), w)) {
                    New_Q->edit();
                } else {
                    New_Q->append();
                    New_Q->setValue(QStringLiteral("Word"), w);
                    // Characters as the engine counts them: a pair is one character.
                    New_Q->setValue(QStringLiteral("Length"), qint64(textLength(w)));
                    New_Q->setValue(QStringLiteral("ReverseWord"), textReversed(w));
                }
                if (Options.LearnLevel)
                    New_Q->setValue(QStringLiteral("LearnLevel"),
                                    New_CDS->asString(QStringLiteral("LearnLevel")));
                if (Options.ShowCount)
                    New_Q->setValue(QStringLiteral("ShowCount"),
                                    New_CDS->asInteger(QStringLiteral("ShowCount")));
                for (auto [on, column] : {std::pair{Options.EnglishMeanings, "EnglishMeanings"},
                                          std::pair{Options.NativeMeanings, "NativeMeanings"},
                                          std::pair{Options.MemoryHelp, "MemoryHelp"}}) {
                    const QString name = QLatin1String(column);
                    if (on && !New_CDS->isNull(name))
                        New_Q->setValue(name, New_CDS->asString(name));
                }
                try {
                    New_Q->post();
                } catch (const SqlError &e) {
                    New_Q->cancel();
                    throw SqlError(QStringLiteral("The word \"%1\" (row %2 of the user data file) "
                                                  "could not be imported: %3\nThe words before it "
                                                  "have been imported.")
                                       .arg(w)
                                       .arg(New_CDS->recNo())
                                       .arg(e.message()),
                                   e.code());
                }
            }
            if (Main_FrmHost) {
                Main_FrmHost->ShowImportCount(
                    QStringLiteral("%1  %2").arg(New_CDS->recNo()).arg(w));
                // Closing the window ends the program: no further row, no message.
                if (Main_FrmHost->WindowClosed())
                    return;
            }
            New_CDS->next();
        }
    }
    ShowInfo(QStringLiteral("User data has been imported to lexomantis new version in \n") + Dir);
}

} // namespace importer
