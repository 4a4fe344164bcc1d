/*
 * Keeps the four user-list names in BasicParams slots 1 to 4 in step with the import dialog, the
 * four list check boxes and the selection dialog. The import button runs the dialog and reads the
 * names back from it; AssignUserListNames stores them, and ApplyUserListNames passes them on to
 * the check boxes and, when it exists, the selection dialog.
 */
#include "uMain.h"

#include "uSelectWords.h"
#include "uWordImport.h"

#include <QScopeGuard>

// ------------------------------------------------------------------------------------------------
// User lists

void TMain_Frm::ImportList_BtnClick()
{
    TWordImport_Frm dialog(this);
    // WordImport_Frm points at this stack dialog only while it runs; the guard resets it on every
    // exit, exceptions included.
    WordImport_Frm = &dialog;
    const auto forget = qScopeGuard([] { WordImport_Frm = nullptr; });
    dialog.SetUserListNames({BasicParams.UserListName[1], BasicParams.UserListName[2],
                             BasicParams.UserListName[3], BasicParams.UserListName[4]});
    dialog.exec();
    // However it closed: the dialog has already stored each name the learner set.
    std::array<QString, 4> names;
    dialog.GetUserListNames(names);
    AssignUserListNames(names);
}

void TMain_Frm::AssignUserListNames(const std::array<QString, 4> &Names)
{
    for (int i = 0; i < 4; ++i)
        BasicParams.UserListName[i + 1] = Names[size_t(i)];
    ApplyUserListNames();
}

void TMain_Frm::ApplyUserListNames()
{
    QCheckBox *boxes[4] = {UserList1_Chk, UserList2_Chk, UserList3_Chk, UserList4_Chk};
    for (int i = 0; i < 4; ++i)
        boxes[i]->setText(BasicParams.UserListName[i + 1]);
    if (SelectWords_Frm)
        SelectWords_Frm->SetUserListNames({BasicParams.UserListName[1], BasicParams.UserListName[2],
                                           BasicParams.UserListName[3], BasicParams.UserListName[4]});
}

void TMain_Frm::ConnectSelectionDialog()
{
    if (SelectWords_Frm)
        connect(SelectWords_Frm, &TSelectWords_Frm::freezeRequested, this, [this] { setUpdatesEnabled(false); });
}
