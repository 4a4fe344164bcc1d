#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Warning, Question, Critical };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    QWidget *owner = nullptr;
    QString text;
    QString caption;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
};

// Every message box of both programs goes through here, so tests can answer them.
MsgAnswer messageBox(QWidget *owner, const QString &text, const QString &caption,
                     MsgButtons buttons, MsgIcon icon);

// A responder takes the place of the real modal box (tests); an empty function restores it.
using MessageResponder = std::function<MsgAnswer(const MessageRequest &)>;
void setMessageResponder(MessageResponder responder);

} // namespace platform
