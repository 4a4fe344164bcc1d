/*
 * Routes every message box either to a test responder or to a real modal QMessageBox. The
 * library's enums are mapped to QMessageBox icons and buttons, and the clicked button is mapped
 * back to a MsgAnswer.
 */
#include "MessageBox.h"

#include <QMessageBox>

namespace platform {

namespace {
// The function-local static is built on first use, so it exists even when called during static
// initialisation.
MessageResponder &responder()
{
    static MessageResponder r;
    return r;
}
} // namespace

void setMessageResponder(MessageResponder r) { responder() = std::move(r); }

MsgAnswer messageBox(QWidget *owner, const QString &text, const QString &caption,
                     MsgButtons buttons, MsgIcon icon)
{
    // A non-empty responder answers alone; no box is shown.
    if (responder())
        return responder()(MessageRequest{owner, text, caption, buttons, icon});

    QMessageBox box(owner);
    box.setText(text);
    box.setWindowTitle(caption);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    // Any result other than Ok, Yes or No, such as a box closed without a listed button, is
    // reported as Cancel.
    default: return MsgAnswer::Cancel;
    }
}

} // namespace platform
