#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

class TTipsForm;

enum class TRegRoot { CURRENT_USER, LOCAL_MACHINE, CURRENT_CONFIG };
enum class TTipLocation { locEmbeded, locRegistry, locINIFile };
enum class TTipDlgShowPos { posScreenCenter, posFormCenter };

// Every occurrence of OldPattern in S replaced by NewPattern, left to right, without
// searching the inserted text again. An empty OldPattern matches nothing.
QString ReplaceAll(const QString &S, const QString &OldPattern, const QString &NewPattern);

// Shows the tip-of-the-day window and hands back the state of its "show at start-up" box.
// The tips come from the component's own list, from the string values of a registry key
// (QSettings in native format), or from one section of an INI file.
class TTodayTipDlg : public QObject
{
    Q_OBJECT

public:
    explicit TTodayTipDlg(QObject *owner = nullptr);
    ~TTodayTipDlg() override;

    // Builds the window, shows it modally and returns the box's final state, which also
    // becomes ShowAtStartup.
    bool Execute();

    bool LoadTipsFromIniFile();
    bool LoadTipsFromRegistry();

    QString DlgCaption() const { return FDlgCaption; }
    void SetDlgCaption(const QString &value) { FDlgCaption = value; }
    QString TipTitle() const { return FTipTitle; }
    void SetTipTitle(const QString &value) { FTipTitle = value; }
    const QStringList &Tips() const { return FTips; }
    void SetTips(const QStringList &value) { FTips = value; }
    const QFont &TipTitleFont() const { return FTipTitleFont; }
    void SetTipTitleFont(const QFont &value) { FTipTitleFont = value; }
    const QFont &TipFont() const { return FTipFont; }
    void SetTipFont(const QFont &value) { FTipFont = value; }
    TRegRoot RegistryRoot() const { return FRegistryRoot; }
    void SetRegistryRoot(TRegRoot value) { FRegistryRoot = value; }
    QString RegistryKey() const { return FRegistryKey; }
    void SetRegistryKey(const QString &value) { FRegistryKey = value; }
    QString INIFile() const { return FINIFile; }
    void SetINIFile(const QString &value) { FINIFile = value; }
    QString INISection() const { return FINISection; }
    void SetINISection(const QString &value) { FINISection = value; }
    TTipLocation TipsLocation() const { return FTipsLocation; }
    void SetTipsLocation(TTipLocation value) { FTipsLocation = value; }
    QColor PanelColor() const { return FPanelColor; }
    void SetPanelColor(const QColor &value) { FPanelColor = value; }
    QString CRLFSubstitute() const { return FCRLFSubstitute; }
    void SetCRLFSubstitute(const QString &value) { FCRLFSubstitute = value; }
    bool RandomTips() const { return FRandomTips; }
    void SetRandomTips(bool value) { FRandomTips = value; }
    bool ShowAtStartup() const { return FShowAtStartup; }
    void SetShowAtStartup(bool value) { FShowAtStartup = value; }
    TTipDlgShowPos Position() const { return FPosition; }
    void SetPosition(TTipDlgShowPos value) { FPosition = value; }

signals:
    // The window is filled and about to run modally; tests drive it from here.
    void FormShowing(TTipsForm *form);

private:
    void PlaceForm(TTipsForm &form) const;

    QString FDlgCaption;
    QString FTipTitle;
    QStringList FTips;
    QFont FTipTitleFont;
    QFont FTipFont;
    TRegRoot FRegistryRoot = TRegRoot::CURRENT_USER;
    QString FRegistryKey;
    QString FINIFile;
    QString FINISection;
    TTipLocation FTipsLocation = TTipLocation::locEmbeded;
    QColor FPanelColor;
    QString FCRLFSubstitute;
    bool FRandomTips = false;
    bool FShowAtStartup = true;
    TTipDlgShowPos FPosition = TTipDlgShowPos::posScreenCenter;
};

// The learning window's instance: section "TipOfToday" of ".\Lexomantis.ini", white panel,
// Times New Roman title and MS Sans Serif tips.
void SetUpLearningWindowTips(TTodayTipDlg &dlg);
