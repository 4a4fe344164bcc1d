/*
 * A frameless modal dialog that shows one tip from a string list at a time. Its owner fills it
 * through the setters and TipIndex, then calls NextBtnClick once to show the first tip. Next and
 * Previous move TipIndex, wrapping at both ends, and ShowTip turns the substitute marker into line
 * breaks before writing the label. The window can be dragged by any point outside the tip panel;
 * FDragOffset carries a manual drag when the system refuses to move it. A painted border stands in
 * for window decoration.
 */
#include "TipFrm.h"

#include "TodayTipDlg.h"
#include "ui_TipFrm.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QWindow>
#include <qdrawutil.h>

TTipsForm::TTipsForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ui(std::make_unique<Ui::TTipsForm>())
{
    ui->setupUi(this);
    FormCreate();
    ConnectControls();
}

TTipsForm::~TTipsForm() = default;

QFrame *TTipsForm::TipPanel() const
{
    return ui->TipPanel;
}
QLabel *TTipsForm::TipTitleLbl() const
{
    return ui->TipTitleLbl;
}
QLabel *TTipsForm::TipLbl() const
{
    return ui->TipLbl;
}
QCheckBox *TTipsForm::ShowChk() const
{
    return ui->ShowChk;
}
QPushButton *TTipsForm::PrevBtn() const
{
    return ui->PrevBtn;
}
QPushButton *TTipsForm::NextBtn() const
{
    return ui->NextBtn;
}
QPushButton *TTipsForm::OKBtn() const
{
    return ui->OKBtn;
}

void TTipsForm::FormCreate()
{
    setFixedSize(551, 360);

    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(14);
    setFont(formFont);

    QFont captionFont(QStringLiteral("Times New Roman"));
    captionFont.setPixelSize(18);
    captionFont.setBold(true);
    // Both caption labels get the bold font and are resized to fit it; the first is then drawn
    // grey and the second black.
    for (QLabel *label : {ui->About_Title_Lab, ui->Label1}) {
        label->setFont(captionFont);
        label->adjustSize();
    }
    QPalette shadow = ui->About_Title_Lab->palette();
    shadow.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    ui->About_Title_Lab->setPalette(shadow);
    QPalette black = ui->Label1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    ui->Label1->setPalette(black);

    // Substituted fonts run wider than the old system font; keep the whole caption visible.
    ui->ShowChk->resize(qMax(ui->ShowChk->width(), ui->ShowChk->sizeHint().width()),
                        ui->ShowChk->height());

    const QPixmap picture = TipPicture();
    ui->Image->setPixmap(picture);
    // The label takes the picture's logical size, 48 by 48, whatever the screen's pixel ratio.
    ui->Image->resize(picture.deviceIndependentSize().toSize());
}

void TTipsForm::ConnectControls()
{
    connect(ui->NextBtn, &QPushButton::clicked, this, &TTipsForm::NextBtnClick);
    connect(ui->PrevBtn, &QPushButton::clicked, this, &TTipsForm::PrevBtnClick);
    connect(ui->OKBtn, &QPushButton::clicked, this, &TTipsForm::OKBtnClick);
}

int TTipsForm::RandomBelow(int bound) const
{
    // A bound of 0 or less returns 0 without drawing, since bounded needs a positive bound; with
    // one tip, the random draw is therefore always 0.
    return bound > 0 ? QRandomGenerator::global()->bounded(bound) : 0;
}

void TTipsForm::NextBtnClick()
{
    const int count = FTips.size();
    if (count == 0)
        return;
    if (FRandomTips) {
        // A draw over count - 1 values, moved up past the current tip: never the same twice.
        int r = RandomBelow(count - 1);
        // Example with five tips and TipIndex 2: the draw is 0 to 3, and a draw of 2 becomes 3.
        if (r == TipIndex && count > 1)
            ++r;
        TipIndex = r;
    } else {
        // In order, the last tip wraps to the first; from the starting TipIndex of -1 this shows
        // tip 0.
        TipIndex = TipIndex < count - 1 ? TipIndex + 1 : 0;
    }
    ShowTip();
}

void TTipsForm::PrevBtnClick()
{
    const int count = FTips.size();
    if (count == 0)
        return;
    // Any index at or below 0, the unset -1 included, wraps to the last tip.
    TipIndex = TipIndex <= 0 ? count - 1 : TipIndex - 1;
    ShowTip();
}

void TTipsForm::OKBtnClick()
{
    accept();
}

void TTipsForm::ShowTip()
{
    // An out-of-range index shows nothing and leaves the label's earlier text in place.
    if (TipIndex < 0 || TipIndex >= FTips.size())
        return;
    // An empty substitute leaves the tip unchanged, because ReplaceAll ignores an empty pattern.
    ui->TipLbl->setText(ReplaceAll(FTips.at(TipIndex), FCRLFSubstitute, QStringLiteral("\r\n")));
}

void TTipsForm::mousePressEvent(QMouseEvent *event)
{
    // The body acts as the caption; the tip panel keeps its clicks.
    QWidget *hit = childAt(event->position().toPoint());
    // childAt returns the deepest child, so the panel and everything inside it are tested through
    // isAncestorOf.
    const bool onPanel = hit && (hit == ui->TipPanel || ui->TipPanel->isAncestorOf(hit));
    if (event->button() == Qt::LeftButton && !onPanel && windowHandle()) {
        // Without a window manager that moves windows, follow the mouse ourselves.
        if (!windowHandle()->startSystemMove())
            FDragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TTipsForm::mouseMoveEvent(QMouseEvent *event)
{
    // FDragOffset is set only when the system move was refused, so in every other case moves fall
    // through to QDialog.
    if (FDragOffset && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - *FDragOffset);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void TTipsForm::mouseReleaseEvent(QMouseEvent *event)
{
    // Any button release ends a manual drag.
    FDragOffset.reset();
    QDialog::mouseReleaseEvent(event);
}

void TTipsForm::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button: Escape leaves the window open.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TTipsForm::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // Without a caption bar the window still needs an edge of its own.
    QPainter painter(this);
    // rect() spans the whole window, so the border runs along its outer pixels over what QDialog
    // painted; false draws it raised, not sunken.
    qDrawWinPanel(&painter, rect(), palette(), false);
}

QPixmap TTipsForm::TipPicture()
{
    // Without an application object the picture is drawn at ratio 1.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Drawing uses 48 by 48 logical coordinates, while the backing store is scaled by the pixel
    // ratio so the picture stays sharp on dense screens.
    QPixmap pixmap(QSize(48, 48) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);

    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // Rays
    p.setPen(QPen(QColor(0xF2, 0xB1, 0x00), 2.0, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre(24, 20);
    // fromPolar counts angles counter-clockwise from the right with up as positive, so 30 to 150
    // fans the rays over the top of the bulb, from radius 14 to 19 around (24, 20).
    for (int angle : {30, 60, 90, 120, 150}) {
        const QLineF inner = QLineF::fromPolar(14, angle).translated(centre);
        const QLineF outer = QLineF::fromPolar(19, angle).translated(centre);
        p.drawLine(inner.p2(), outer.p2());
    }

    // Glass: a round head narrowing into the neck
    QPainterPath glass;
    glass.moveTo(19.5, 34);
    glass.cubicTo(19.5, 29, 13, 26, 13, 20);
    // A clockwise half circle of radius 11 about (24, 20) joins the left flank to the right one
    // over the top.
    glass.arcTo(QRectF(13, 9, 22, 22), 180, -180);
    glass.cubicTo(35, 26, 28.5, 29, 28.5, 34);
    glass.closeSubpath();
    QRadialGradient glow(QPointF(21, 16), 15);
    glow.setColorAt(0.0, QColor(0xFF, 0xFF, 0xE8));
    glow.setColorAt(0.5, QColor(0xFF, 0xEB, 0x5A));
    glow.setColorAt(1.0, QColor(0xF5, 0xC2, 0x00));
    p.setBrush(glow);
    p.setPen(QPen(QColor(0xB0, 0x80, 0x00), 1.2));
    p.drawPath(glass);

    // Filament
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xC0, 0x60, 0x00), 1.0));
    QPainterPath filament;
    filament.moveTo(21.5, 34);
    filament.lineTo(21.5, 24);
    filament.lineTo(23, 22);
    filament.lineTo(24.5, 24);
    filament.lineTo(26.5, 22);
    filament.lineTo(26.5, 34);
    p.drawPath(filament);

    // Screw base
    QLinearGradient metal(18, 0, 30, 0);
    metal.setColorAt(0.0, QColor(0x90, 0x90, 0x90));
    metal.setColorAt(0.5, QColor(0xE0, 0xE0, 0xE0));
    metal.setColorAt(1.0, QColor(0x80, 0x80, 0x80));
    p.setBrush(metal);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.0));
    // The base starts at y 34, where the glass and filament end; the two lines are its threads,
    // and the small dark rounded rectangle below is the tip.
    p.drawRoundedRect(QRectF(18.5, 34, 11, 8), 1.5, 1.5);
    p.drawLine(QPointF(18.5, 36.7), QPointF(29.5, 36.7));
    p.drawLine(QPointF(18.5, 39.3), QPointF(29.5, 39.3));
    p.setBrush(QColor(0x50, 0x50, 0x50));
    p.drawRoundedRect(QRectF(21, 42, 6, 3), 1.5, 1.5);
    return pixmap;
}
