#pragma once

#include "DataSource.h"
#include "SqlConnection.h"
#include "SqlDataSet.h"
#include "WordDMHost.h"

#include <QObject>
#include <QString>

// The word store: the program's one database connection, the queries over the word database
// and the data sources the learning window's controls are bound to.
class TWord_DM : public QObject
{
    Q_OBJECT
public:
    // The connection string as the module is designed; DataModuleCreate puts the configured
    // password in place of DesignTimePassword.
    static const QString DesignTimeConnectionString;
    static const QString DesignTimePassword;

    explicit TWord_DM(QObject *parent = nullptr);
    ~TWord_DM() override;

    SqlConnection *Connection;
    SqlDataSet *Word_Q;
    DataSource *Word_DS;
    SqlDataSet *Query_Q;
    DataSource *Query_DS;
    SqlDataSet *InnerQuery_Q;
    SqlDataSet *Root_Q;
    DataSource *Root_DS;
    SqlDataSet *RootWord_Q;
    DataSource *RootWord_DS;
    SqlDataSet *RootFactor_Q;
    DataSource *RootFactor_DS;
    SqlDataSet *SameRootWord_Q;
    DataSource *SameRootWord_DS;

    // Runs once from the constructor: the configured database password replaces the design-time
    // one in the connection string. Opens nothing.
    void DataModuleCreate(QObject *Sender);

    // Reopens Query_Q with the words matching Pattern: exact on Word, or Like with * and %
    // wildcards; a text starting with a non-ASCII character searches NativeMeanings.
    void SearchWords(const QString &Pattern);
    // Display text of a test-item field, with the English-only form and the analogy/antonym
    // fallback. DisplayText is not used.
    void GetTestItemsText(SqlField Sender, QString &Text, bool DisplayText);
    // Adds Word or updates its row and puts it into personal list ListNo (0 = none); true
    // exactly when a new row was appended.
    bool ImportWord(const QString &Word, quint16 ListNo, const QString &English,
                    const QString &Native);
    // Takes every word out of personal list ListNo (1 to 4); the rows the update touched.
    int ClearUserList(quint8 ListNo);

    // Event handlers, connected in the constructor.
    void Word_QBeforePost(SqlDataSet *DataSet);
    void Word_QAfterScroll(SqlDataSet *DataSet);
    void Query_QAfterScroll(SqlDataSet *DataSet);
    void Root_QAfterScroll(SqlDataSet *DataSet);
    void RootWord_QAfterScroll(SqlDataSet *DataSet);

private:
    SqlDataSet *makeQuery(const QString &name, const QStringList &sql);
    DataSource *makeSource(const QString &name, SqlDataSet *dataSet);
    void connectEvents();
};

extern TWord_DM *Word_DM;
