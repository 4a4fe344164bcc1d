#pragma once

#include "CommonDialogs.h"

#include <QDialog>
#include <QString>
#include <array>
#include <memory>

class QButtonGroup;

namespace Ui
{
class TWordImport_Frm;
}

// The modal dialog that brings the learner's own word list into the word database and, when
// chosen, into one of the four personal lists, renaming that list on the way.
class TWordImport_Frm : public QDialog
{
    Q_OBJECT

public:
    explicit TWordImport_Frm(QWidget *owner);
    ~TWordImport_Frm() override;

    // Files larger than this are refused: no word list comes near it.
    static constexpr qint64 MaxFileSize = 50 * 1024 * 1024;

    void SetUserListNames(const std::array<QString, 4> &names);
    void GetUserListNames(std::array<QString, 4> &names) const;
    // 0 = the database only, 1 to 4 = that personal list.
    quint16 GetListNo() const;
    // Stores the edited name of the chosen list, in the settings file at once.
    void SaveListName();

    // Handlers; public so that the dialog can be driven without exec().
    void UserListGroup_GrpClick();
    void NativeMeanings_ChkClick();
    void EnglishMeanings_ChkClick();
    void Load_BtnClick();
    void Import_BtnClick();
    void Close_BtnClick();

    ::OpenDialog OpenDialog;

private:
    void SetupControls();
    void SetupConnections();
    void FitTipLines();
    void LoadFile(const QString &fileName);

    std::unique_ptr<Ui::TWordImport_Frm> ui;
    QButtonGroup *targetButtons = nullptr;
    std::array<QString, 4> UserListNames;
    // Messages run during an import: a second Import or Load meanwhile is ignored.
    bool importing = false;
};

// Refers to the dialog while the learning window's import command runs it.
extern TWordImport_Frm *WordImport_Frm;
