#pragma once

#include "WordSetCondition.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QButtonGroup;

namespace Ui
{
class TSelectWords_Frm;
}

// The modal dialog in which the learner chooses the word set. It builds the word-set condition
// (see WordSetCondition.h) and tells whether the last list taken into it is a GRE list.
class TSelectWords_Frm : public QDialog
{
    Q_OBJECT

public:
    // Ticks the lists that the saved condition names, then sizes, centres and collapses the form.
    TSelectWords_Frm(QWidget *owner, const QString &condition);
    ~TSelectWords_Frm() override;

    // The condition built by the last OK; empty until the first OK.
    QString Condition;
    // False while the dialog is shown; after OK whether the last list taken is one of lists 5-8.
    bool GREListSelected = false;

    // Captions of the user lists 9 to 12; fewer names set fewer captions.
    void SetUserListNames(const QStringList &names);

    // Handlers and inner operations; public so that the dialog can be driven without exec().
    // Builds Condition and GREListSelected; refuses (message, false) a filter value that is not
    // a whole number, and then changes neither.
    bool OK_BtnClick();
    void More_BtnClick();
    void RestoreCondition(const QString &condition);
    QCheckBox *FindCheckBox(const QString &name) const;
    QComboBox *FindComboBox(const QString &name) const;
    static QString NextCompareOp(const QString &op);
    void ShowMoreOptions(bool show);
    void HighlightHints(bool highlight);
    void GREOp_LabDblClick(QLabel *sender);
    void LearnLevel_CboChange();
    void URL_LabClick();
    void URL_LabMouseEnter();
    void URL_LabMouseLeave();
    void FormCreate();
    void FormShow();
    void FormClose(int result);
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift);

    // What the condition is built from, as the controls stand now.
    WordSetState CurrentState() const;
    int OrderItemIndex() const;
    void SetOrderItemIndex(int item);
    // The Random order picks its clause by this clock; tests pin it.
    void SetTickSource(std::function<quint64()> source);

    static const char *const MakerHomePage;

signals:
    // Emitted as the dialog closes with OK: the window stops painting until it has reopened
    // the word set, and releases the freeze as soon as exec() returns.
    void freezeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

public slots:
    void done(int result) override;

private:
    void SetupControls();
    void SetupConnections();
    void RefuseValue(int filter, const QString &value);

    std::unique_ptr<Ui::TSelectWords_Frm> ui;
    QButtonGroup *orderButtons = nullptr;
    std::function<quint64()> tickSource;
};

// Created by the program body at start-up with the saved condition; lives until exit.
extern TSelectWords_Frm *SelectWords_Frm;
