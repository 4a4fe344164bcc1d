#include "uMain.h"

#include "DataSource.h"
#include "SqlDataSet.h"
#include "uWordDM.h"

#include <QButtonGroup>
#include <QKeyEvent>

// ------------------------------------------------------------------------------------------------
// Level frame and grading

namespace {
TColor LevelColor(QChar level)
{
    switch (level.unicode()) {
    case 'A': return 0x008000;
    case 'B': return 0x646464;
    case 'C': return 0x4080FF;
    default: return clBlack;
    }
}
} // namespace

void TMain_Frm::UpdateWordLevelFrame(const QString &Level)
{
    if (!WordQueryShown())
        return;
    TColor color = clBlack;
    if (!Level.isEmpty()) {
        color = LevelColor(Level.at(0));
    } else {
        SqlDataSet *q = Word_DM->Word_Q;
        if (q->isActive() && q->recNo() >= 1) {
            const QString stored = q->asString(QStringLiteral("LearnLevel"));
            if (!stored.isEmpty())
                color = LevelColor(stored.at(0));
        }
    }
    LevelFrame->SetPenColor(color);
    LevelFrame->SetPenWidth(5);
    LevelFrame->SetOuterRect({0, 0, MarkupWord_Pnl->width(), MarkupWord_Pnl->height()});
    PaintWordLevelButton(color);
    // Called from a change of the radio group, which a move's reload emits too, only the colour
    // changes: nothing may run inside that move before it has counted and drawn the word.
    if (!FRecolourOnly)
        LetWindowPaint();
}

void TMain_Frm::PaintWordLevelButton(TColor Color)
{
    QImage &img = WordLevelGlyph;
    const QRgb target = img.pixel(8, 8);
    const QRgb fill = ToQColor(Color).rgb();
    if (target != fill) {
        // Flood fill through horizontal and vertical neighbours.
        QList<QPoint> stack{QPoint(8, 8)};
        while (!stack.isEmpty()) {
            const QPoint p = stack.takeLast();
            if (p.x() < 0 || p.y() < 0 || p.x() >= img.width() || p.y() >= img.height())
                continue;
            if (img.pixel(p) != target)
                continue;
            img.setPixel(p, fill);
            stack << QPoint(p.x() + 1, p.y()) << QPoint(p.x() - 1, p.y()) << QPoint(p.x(), p.y() + 1)
                  << QPoint(p.x(), p.y() - 1);
        }
    }
    img.setPixel(2, 14, fill);
    img.setPixel(12, 14, fill);
    // White is the glyph's transparent colour.
    QImage shown = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == qRgb(255, 255, 255))
                shown.setPixel(x, y, qRgba(0, 0, 0, 0));
    WordLevel_Btn->setIcon(QIcon(QPixmap::fromImage(shown)));
    WordLevel_Btn->update();
}

bool TMain_Frm::GradeCurrentWord(QChar Level)
{
    DataSource *ds = Word_DM->Word_DS;
    SqlDataSet *set = ds->dataSet();
    // The word on the card is graded, the last one of the set too (also at the set's end).
    if (!ds->isEnabled() || !set || !set->isActive() || set->recNo() < 1)
        return false;
    MoveScope grade(this);
    try {
        set->edit();
        const int index = Level.unicode() - 'A';
        if (QAbstractButton *b = LearnLevel_Btns->button(index))
            b->setChecked(true);
        set->setValue(QStringLiteral("LearnLevel"), QString(Level));
        set->post();
    } catch (const std::exception &e) {
        // A refused grade is not kept: the card shows the row as stored and every key works.
        DropRefusedChange(set, QString::fromUtf8(e.what()));
    }
    UpdateWordLevelFrame(QString());
    return true;
}

void TMain_Frm::WordLevel_BtnClick()
{
    SqlDataSet *q = Word_DM->Word_Q;
    if (!q->isActive() || q->recNo() < 1)
        return;
    const QString level = q->asString(QStringLiteral("LearnLevel"));
    if (level.isEmpty())
        return;
    Qt::Key key;
    switch (level.at(0).unicode()) {
    case 'A': key = Qt::Key_2; break;
    case 'B': key = Qt::Key_3; break;
    case 'C': key = Qt::Key_1; break;
    default: return;
    }
    // Handled like a typed keypad key's release, whose press the window saw. Sent rather than
    // queued: a key the learner pressed after the click must not run first and move the card
    // away from the word the click was meant for.
    FKeysDownSeen.insert(key);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeypadModifier);
    QCoreApplication::sendEvent(this, &release);
}

void TMain_Frm::LearnLevel_GrpChange()
{
    int index = -1;
    if (QAbstractButton *b = LearnLevel_Btns->checkedButton())
        index = LearnLevel_Btns->id(b);
    FRecolourOnly = true;
    UpdateWordLevelFrame(QString(QChar('A' + index)));
    FRecolourOnly = false;
}

void TMain_Frm::ShowWordLevelFrame_ChkClick()
{
    BasicParams.ShowWordLevelFrame = ShowWordLevelFrame_Chk->isChecked();
    LevelFrame->SetVisible(ShowWordLevelFrame_Chk->isChecked());
}
