#include "uMain.h"

#include "uTools.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

// ------------------------------------------------------------------------------------------------
// Window layout

void TMain_Frm::ShowTitle_ChkClick()
{
    const int c = height();
    const QRect frameBefore = frameGeometry();
    const QRect clientBefore = geometry();
    setUpdatesEnabled(false);
    if (ShowTitle_Chk->isChecked()) {
        setWindowFlag(Qt::FramelessWindowHint, false);
        show();
        // Keep the client area where it was: the caption goes above it.
        const int room = clientBefore.top() - frameBefore.top();
        move(x(), y() - room);
        resize(width(), c);
    } else if (!(windowFlags() & Qt::FramelessWindowHint)) {
        const QPoint clientTopLeft = mapToGlobal(QPoint(0, 0));
        setWindowFlag(Qt::FramelessWindowHint, true);
        show();
        move(clientTopLeft);
        resize(width(), c);
    }
    setUpdatesEnabled(true);
    if (Word_PC->currentWidget() == WordWeb_TS)
        SearchWordOnWeb(GetCurrentWord());
}

void TMain_Frm::Extension_ChkClick()
{
    if (Extension_Chk->isChecked()) {
        if (LowerAreaHeight <= 0)
            LowerAreaHeight = Example_Panel->height() + 35;
        Page_Panel->show();
        Splitter_Mid->show();
        resize(width(), height() + LowerAreaHeight + Splitter_Mid->height());
    } else {
        Splitter_Mid->hide();
        LowerAreaHeight = Word_PC->height();
        Page_Panel->hide();
        resize(width(), std::max(0, height() - LowerAreaHeight - Splitter_Mid->height()));
    }
}

void TMain_Frm::Example_PanelResize()
{
    if (Example_Panel->width() != LastExamplePanelWidth) {
        LayoutDetailMemos();
        RememberPanelSizes();
    }
    if (BasicParams.ShowTestItemInProperty)
        PlaceTestItems(true);
}

bool TMain_Frm::SplitterMidEvent(QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    switch (t) {
    case QEvent::MouseButtonPress:
        FSplitterDragY = me->globalPosition().toPoint().y();
        FSplitterStartHeight = Main_Pnl->height();
        return true;
    case QEvent::MouseMove:
        if (me->buttons() & Qt::LeftButton) {
            const int h = std::clamp(FSplitterStartHeight + me->globalPosition().toPoint().y() - FSplitterDragY, 60,
                                     std::max(60, height() - 60));
            Main_Pnl->setFixedHeight(h);
        }
        return true;
    case QEvent::MouseButtonRelease: {
        // After a move down the side panels are repainted.
        const int top = Splitter_Mid->y();
        if (top > Splitter_Mid->property("Tag").toInt()) {
            WordNav_Pnl->update();
            WordSet_Pnl->update();
        }
        Splitter_Mid->setProperty("Tag", top);
        return true;
    }
    default:
        return false;
    }
}

void TMain_Frm::ShowHelp()
{
    QString file;
    if (IsSimplifiedChineseSystem() && QFileInfo::exists(QStringLiteral("Help/LexomantisHelp_CN.htm")) && !EnglishOnly)
        file = QStringLiteral("Help/LexomantisHelp_CN.htm");
    else if (QFileInfo::exists(QStringLiteral("Help/LexomantisHelp_EN.chm")))
        file = QStringLiteral("Help/LexomantisHelp_EN.chm");
    else if (QFileInfo::exists(QStringLiteral("Help/LexomantisHelp_EN.htm")))
        file = QStringLiteral("Help/LexomantisHelp_EN.htm");
    if (file.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}
