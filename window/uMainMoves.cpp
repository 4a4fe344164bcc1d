#include "uMain.h"

#include "MessageBox.h"
#include "SqlDataSet.h"
#include "uWordDM.h"

#include <QCoreApplication>
#include <QEvent>

// ------------------------------------------------------------------------------------------------
// A move is whole: the learner's input given while the word set moves, a word is shown or a
// grade is written is handled after it, in the order given, and every write lands on the word
// the learner saw.

void TMain_Frm::LetWindowPaint()
{
    // Keys and clicks stay queued; timers and posted events may run, and the handlers they
    // reach wait for the move through InMove().
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TMain_Frm::DeferInputDuringMove(QObject *watched, QEvent *event)
{
    if (FMoveDepth == 0)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    // Input from the window system stays queued while a move paints; what reaches us here was
    // posted or sent by someone, and waits all the same.
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != this)
        return false;
    FDeferredInput.emplace_back(QPointer<QObject>(watched),
                                std::unique_ptr<QEvent>(event->clone()));
    return true;
}

void TMain_Frm::FinishMove()
{
    // A box runs its own event loop: it is shown only once the move is whole.
    const QStringList reports = std::exchange(FPendingReports, {});
    for (const QString &text : reports)
        ReportAfterMove(text);
    for (auto &[receiver, event] : std::exchange(FDeferredInput, {}))
        if (receiver)
            QCoreApplication::postEvent(receiver, event.release());
    if (std::exchange(FTickDeferred, false))
        QMetaObject::invokeMethod(this, &TMain_Frm::Word_TimerTimer, Qt::QueuedConnection);
    if (std::exchange(FCloseDeferred, false))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TMain_Frm::ReportAfterMove(const QString &Text)
{
    if (InMove()) {
        FPendingReports.append(Text);
        return;
    }
    platform::messageBox(isVisible() ? this : nullptr, Text, QStringLiteral("Lexomantis"),
                         platform::MsgButtons::Ok, platform::MsgIcon::Critical);
}

void TMain_Frm::DropRefusedChange(SqlDataSet *Set, const QString &Reason)
{
    const QString word = Set->fieldIndex(QStringLiteral("Word")) >= 0
                             ? Set->asString(QStringLiteral("Word")).trimmed()
                             : QString();
    Set->cancel();
    // The card, frame and radio group show what the database holds now, which may be what
    // another program wrote; a row gone meanwhile stays as it was read.
    try {
        if (Set->recNo() >= 1)
            Set->refreshRecord();
    } catch (const std::exception &) {
    }
    if (Set == Word_DM->Word_Q)
        UpdateWordLevelFrame(QString());
    ReportAfterMove(
        QStringLiteral("The change to the word \"%1\" could not be saved:\n%2").arg(word, Reason));
}

bool TMain_Frm::SettleWordEdit(SqlDataSet *Set)
{
    if (!Set || !Set->isActive() || !Set->isEditing())
        return true;
    try {
        Set->post();
        return true;
    } catch (const std::exception &e) {
        DropRefusedChange(Set, QString::fromUtf8(e.what()));
        return false;
    }
}

void TMain_Frm::StepWordSet(const std::function<void(SqlDataSet *)> &Move)
{
    SqlDataSet *ds = WordDataSet();
    if (!ds || !ds->isActive())
        return;
    MoveScope step(this);
    // A refused change is dropped and reported; the learner still moves on.
    SettleWordEdit(ds);
    Move(ds);
}

void TMain_Frm::SoundPause_TimerTimer()
{
    PlayCurrentWordSound();
    if (std::exchange(FRestartSoundTimerAfterPause, false) && Word_Timer->isActive())
        Sound_Timer->start();
}
