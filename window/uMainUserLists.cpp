#include "uMain.h"

#include "uSelectWords.h"

// ------------------------------------------------------------------------------------------------
// User lists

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
