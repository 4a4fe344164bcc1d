#include "uMain.h"
#include "uMainShared.h"

#include "MessageBox.h"
#include "SqlDataSet.h"
#include "uWordDM.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <optional>

namespace {

// The jump-box word that makes "Clear Show Times" offer the level reset as well.
const QString kResetBothWord = QStringLiteral("GxovnSdqgSrswy");

// How often a walk shows its progress and lets the window paint.
constexpr qint64 kProgressIntervalMs = 100;

bool AskYes(const QString &Question)
{
    QWidget *owner = QApplication::activeWindow() ? QApplication::activeWindow() : Main_Frm;
    return platform::messageBox(owner, Question, QStringLiteral("Lexomantis"), platform::MsgButtons::YesNo,
                                platform::MsgIcon::Question) == platform::MsgAnswer::Yes;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Progress reset

void TMain_Frm::ClearShowTimes_BtnClick() { ResetWordSetProgress(true, JumpTo_Edt->text() == kResetBothWord); }

void TMain_Frm::ClearWordLevel_BtnClick() { ResetWordSetProgress(false, true); }

void TMain_Frm::ResetWordSetProgress(bool ClearShowTimes, bool ClearLevels)
{
    // A click that the running walk lets through starts nothing.
    if (FWalking)
        return;
    const bool showCounts = ClearShowTimes &&
                            AskYes(QStringLiteral("Do you want to clear the show times count of each word in current word set?"));
    const bool levels = ClearLevels &&
                        AskYes(QStringLiteral("Do you want to clear the word level of each word in current word set?"));
    if (!showCounts && !levels)
        return;
    SqlDataSet *q = Word_DM ? Word_DM->Word_Q : nullptr;
    if (!WordQueryShown() || !q->isActive())
        return;

    const QString caption = windowTitle();
    try {
        WalkWordSet(q, true, [&](const SqlBookmark &At, bool ShowProgress) {
            if (ShowProgress) {
                setWindowTitle(QStringLiteral("Lexomantis Has Processed ") +
                               QString::number(q->recNo()) + QStringLiteral(" Words"));
                if (!LetMessagesRun(q, At))
                    return false;
            }
            // Each row is posted on its own: a walk that stops keeps every row before it.
            q->edit();
            if (showCounts)
                q->setValue(QStringLiteral("ShowCount"), 0);
            if (levels)
                q->setValue(QStringLiteral("LearnLevel"), QStringLiteral("C"));
            q->post();
            return true;
        });
    } catch (...) {
        setWindowTitle(caption);
        throw;
    }
    setWindowTitle(caption);
}

// ------------------------------------------------------------------------------------------------
// Walking the word set (export and reset)

void TMain_Frm::WalkWordSet(SqlDataSet *DataSet, bool ShowHourglass,
                            const std::function<bool(const SqlBookmark &, bool)> &Visit)
{
    FWalking = true;
    Busy = true;
    std::optional<WaitCursor> hourglass;
    if (ShowHourglass)
        hourglass.emplace();
    const SqlBookmark home = DataSet->bookmark();
    DataSet->disableControls();
    // However the walk ends, the controls follow the set again and another walk may start.
    const auto reattach = qScopeGuard([&] {
        DataSet->enableControls();
        FWalking = false;
    });
    auto goHome = [&] {
        if (DataSet->bookmarkValid(home))
            DataSet->gotoBookmark(home);
    };
    try {
        // A caption or a box changed at every row floods the window manager and the layout: the
        // progress is shown at the first and the last row and about every 100 ms between.
        QElapsedTimer shown;
        DataSet->first();
        while (DataSet->isActive() && DataSet->recordCount() > 0 && !DataSet->eof()) {
            const bool show = !shown.isValid() || shown.hasExpired(kProgressIntervalMs) ||
                              DataSet->recNo() >= DataSet->recordCount();
            if (show)
                shown.start();
            if (!Visit(DataSet->bookmark(), show))
                break;
            DataSet->next();
        }
    } catch (...) {
        // The window comes back as after a normal end; the first failure is the one reported.
        if (DataSet->isEditing())
            DataSet->cancel();
        hourglass.reset();
        Busy = false;
        try {
            goHome();
        } catch (...) {
            if (DataSet->isEditing())
                DataSet->cancel();
        }
        throw;
    }
    hourglass.reset();
    Busy = false;
    // An ordinary move: the card counts, draws and pronounces the word it comes back to.
    goHome();
}

bool TMain_Frm::LetMessagesRun(SqlDataSet *DataSet, const SqlBookmark &At)
{
    // The window paints; the learner's keys and clicks wait for the end of the walk.
    LetWindowPaint();
    // A command handled meanwhile may have moved the set (back to the walk's row) or replaced
    // its rows (the walk ends).
    if (!DataSet->bookmarkValid(At))
        return false;
    if (DataSet->bookmark().row != At.row)
        DataSet->gotoBookmark(At);
    return true;
}
