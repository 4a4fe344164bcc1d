#pragma once

#include <QDialog>
#include <QPixmap>
#include <QStringList>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace Ui
{
class TTipsForm;
}

// The tip-of-the-day window: one tip at a time, next/previous, and the "show at start-up" box.
// Frameless; it is dragged by its body. TTodayTipDlg fills it and runs it modally.
class TTipsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TTipsForm(QWidget *parent = nullptr);
    ~TTipsForm() override;

    void SetTips(const QStringList &tips) { FTips = tips; }
    const QStringList &Tips() const { return FTips; }
    void SetCRLFSubstitute(const QString &substitute) { FCRLFSubstitute = substitute; }
    void SetRandomTips(bool random) { FRandomTips = random; }
    bool RandomTips() const { return FRandomTips; }

    int TipIndex = -1;

    void NextBtnClick();
    void PrevBtnClick();
    void OKBtnClick();

    QFrame *TipPanel() const;
    QLabel *TipTitleLbl() const;
    QLabel *TipLbl() const;
    QCheckBox *ShowChk() const;
    QPushButton *PrevBtn() const;
    QPushButton *NextBtn() const;
    QPushButton *OKBtn() const;

    // The light bulb shown at the top left of the tip panel.
    static QPixmap TipPicture();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void FormCreate();
    void ConnectControls();
    void ShowTip();
    int RandomBelow(int bound) const;

    std::unique_ptr<Ui::TTipsForm> ui;
    QStringList FTips;
    QString FCRLFSubstitute;
    bool FRandomTips = false;
    std::optional<QPoint> FDragOffset;
};
