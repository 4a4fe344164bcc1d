#pragma once

#include "MemoryTable.h"

#include <QObject>
#include <QString>

class MemoryTableModel;
class SqlConnection;
class SqlDataSet;

namespace importer
{

// Which columns of the user data file an import copies.
struct TImportOptions {
    bool LearnLevel = false;
    bool ShowCount = false;
    bool EnglishMeanings = false;
    bool NativeMeanings = false;
    bool MemoryHelp = false;
};

// Defaults of the two password settings.
extern const char *const DefaultDatabasePassword;
extern const char *const DefaultOldDatabasePassword;

// The importer's data module: reads the seen words of an old word database, saves them as the
// user data file, loads such a file and merges it into a new word database.
class TDM : public QObject
{
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    void OpenOldDatabase(const QString &Dir);
    // False when the file was refused with a warning (a database file this program has open).
    bool LoadUserDataFile(const QString &FileName);
    void ExportUserData(const QString &Dir, QString &FileName);
    void ImportUserData(const QString &Dir, TImportOptions Options);
    QString MakeConnectionString(const QString &Path, bool UseCurrentPassword) const;
    void ShowInfo(const QString &Msg);
    void ShowWarning(const QString &Msg);

    // The six columns of the user data file.
    static QList<MemoryColumn> UserDataColumns();
    // Dir with a separator added when it has none at its end, then "Lexomantis.dll".
    static QString DatabasePath(const QString &Dir);

    // Settings: from the environment when set and not empty, else the defaults. Never shown.
    QString DatabasePassword;
    QString OldDatabasePassword;

    SqlConnection *Old_Conn;
    SqlDataSet *Old_Q;
    MemoryTable *Old_CDS;
    MemoryTable *New_CDS;
    SqlConnection *New_Conn;
    SqlDataSet *New_Q;
    MemoryTableModel *Old_DS; // the export grid's rows
    MemoryTableModel *New_DS; // the import grid's rows

private:
    void ProvideOldRows(); // Old_P: every row of Old_Q into Old_CDS
    // True, after a warning, when `what` says why the file at `path` is refused (one of this
    // program's database files, a FIFO; empty for a file that is not); `message` says %1 for the
    // file and %2 for what it is.
    bool Refused(const QString &path, const QString &what, const QString &message);
};

// Created by the program body after the window; null while there is none.
extern TDM *DM;

} // namespace importer
