/*
 * Collects tip strings and runs a TTipsForm with them. Execute picks the source from TipsLocation:
 * for a registry key or an INI file it clears the list and reloads it with the matching loader,
 * and for the embedded location it keeps what SetTips stored. It then copies captions, fonts, the
 * substitute marker and random mode into the form, chooses a starting index, places the window and
 * emits FormShowing before the modal loop. Afterwards it reads back the check box. The form uses
 * ReplaceAll to restore line breaks.
 */
#include "TodayTipDlg.h"

#include "IniFile.h"
#include "TipFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <memory>

QString ReplaceAll(const QString &S, const QString &OldPattern, const QString &NewPattern)
{
    // An empty pattern would match at every position, so it is treated as matching nothing.
    if (OldPattern.isEmpty())
        return S;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = S.indexOf(OldPattern, from);
        if (at < 0) {
            result += QStringView(S).mid(from);
            return result;
        }
        result += QStringView(S).mid(from, at - from);
        result += NewPattern;
        // Searching resumes after the match: replacing "~" with "\r\n" in "a~b~" gives
        // "a\r\nb\r\n", and the inserted text is never scanned again.
        from = at + OldPattern.size();
    }
}

TTodayTipDlg::TTodayTipDlg(QObject *owner)
    : QObject(owner), FPanelColor(QApplication::palette().color(QPalette::ToolTipBase))
{
}

TTodayTipDlg::~TTodayTipDlg() = default;

namespace
{

QString localPath(const QString &path)
{
#ifdef Q_OS_WIN
    return path;
#else
    // Paths are written the Windows way (".\Lexomantis.ini").
    return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
}

// The registry key as a QSettings object and the group inside it that holds the values.
// Elsewhere than Windows, "Software\Org\App\Sub" is Qt's own counterpart of that key: the
// native settings file of organisation Org and application App, group Sub.
struct RegistryPlace {
    std::unique_ptr<QSettings> settings;
    QString group;
};

RegistryPlace openRegistryKey(TRegRoot root, const QString &key)
{
    RegistryPlace place;
#ifdef Q_OS_WIN
    const char *rootName = root == TRegRoot::LOCAL_MACHINE    ? "HKEY_LOCAL_MACHINE\\"
                           : root == TRegRoot::CURRENT_CONFIG ? "HKEY_CURRENT_CONFIG\\"
                                                              : "HKEY_CURRENT_USER\\";
    place.settings =
        std::make_unique<QSettings>(QLatin1String(rootName) + key, QSettings::NativeFormat);
#else
    // Example: "Software\Org\App\A\B" gives organisation "Org", application "App" and group "A/B".
    // A key naming only "Software" yields no settings object, and the loader then returns false.
    QStringList parts =
        key.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    if (!parts.isEmpty() &&
        parts.first().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.isEmpty())
        return place;
    const QString organization = parts.takeFirst();
    const QString application = parts.isEmpty() ? QString() : parts.takeFirst();
    // Only CURRENT_USER maps to the user's settings; LOCAL_MACHINE and CURRENT_CONFIG both read
    // the system-wide ones.
    const QSettings::Scope scope =
        root == TRegRoot::CURRENT_USER ? QSettings::UserScope : QSettings::SystemScope;
    place.settings =
        std::make_unique<QSettings>(QSettings::NativeFormat, scope, organization, application);
    // With fallbacks off, reads see only this organisation and application, not the broader
    // locations QSettings would otherwise merge in.
    place.settings->setFallbacksEnabled(false);
    place.group = parts.join(QLatin1Char('/'));
#endif
    return place;
}

} // namespace

bool TTodayTipDlg::LoadTipsFromIniFile()
{
    // A file name and a section are both required. Tips are appended to FTips, which Execute
    // clears first.
    if (FINIFile.isEmpty() || FINISection.isEmpty())
        return false;
    const IniFile ini(localPath(FINIFile));
    // A missing file gives false; an existing file whose section is empty or absent gives true
    // with nothing added.
    if (!QFileInfo(ini.resolvedFileName()).isFile())
        return false;
    // Each line gives its own tip, also where key names repeat: the names carry no meaning.
    const auto values = ini.readSectionValues(FINISection);
    for (const auto &keyValue : values)
        FTips.append(keyValue.second);
    return true;
}

bool TTodayTipDlg::LoadTipsFromRegistry()
{
    if (FRegistryKey.isEmpty())
        return false;
    RegistryPlace place = openRegistryKey(FRegistryRoot, FRegistryKey);
    if (!place.settings)
        return false;
    QSettings &settings = *place.settings;
    if (!place.group.isEmpty())
        settings.beginGroup(place.group);
    const QStringList names = settings.childKeys();
    // A key that holds only subkeys still counts as found; the result then depends on its string
    // values alone.
    if (names.isEmpty() && settings.childGroups().isEmpty())
        return false; // no such key
    for (const QString &name : names) {
        const QVariant value = settings.value(name);
        // Values of other types, such as numbers, are skipped.
        if (value.typeId() == QMetaType::QString)
            FTips.append(value.toString());
    }
    // True only when FTips ends up non-empty, tips already in the list before the call included.
    return !FTips.isEmpty();
}

bool TTodayTipDlg::Execute()
{
    TTipsForm form;
    form.TipPanel()->setAutoFillBackground(true);
    QPalette panelPalette = form.TipPanel()->palette();
    panelPalette.setColor(QPalette::Window, FPanelColor);
    form.TipPanel()->setPalette(panelPalette);
    form.setWindowTitle(FDlgCaption.isEmpty() ? tr("Tip of the day") : FDlgCaption);

    switch (FTipsLocation) {
    case TTipLocation::locRegistry:
        // Loaded sources replace the list; a failed load leaves it empty, which the empty-list
        // branch below handles.
        FTips.clear();
        LoadTipsFromRegistry();
        break;
    case TTipLocation::locINIFile:
        FTips.clear();
        LoadTipsFromIniFile();
        break;
    case TTipLocation::locEmbeded:
        break;
    }

    form.TipTitleLbl()->setText(FTipTitle.isEmpty() ? tr("Did you know...") : FTipTitle);
    form.ShowChk()->setChecked(FShowAtStartup);

    // The substitute must reach the form before NextBtnClick below, because ShowTip applies it.
    form.SetCRLFSubstitute(FCRLFSubstitute);
    form.TipLbl()->setFont(FTipFont);
    form.TipTitleLbl()->setFont(FTipTitleFont);
    form.TipTitleLbl()->adjustSize();
    form.SetTips(FTips);
    form.SetRandomTips(FRandomTips);
    // In random mode the Previous button is hidden, and Next draws the tips.
    form.PrevBtn()->setVisible(!FRandomTips);

    if (FTips.isEmpty()) {
        form.TipLbl()->clear();
        // With no tips the label is blank and both buttons are disabled.
        form.NextBtn()->setEnabled(false);
        form.PrevBtn()->setEnabled(false);
    } else {
        const int count = FTips.size();
        // Random mode starts from a random index, and NextBtnClick then draws a different one. In
        // order, -1 makes the first Next show tip 0. With one tip in random mode both draws are 0.
        form.TipIndex =
            FRandomTips ? (count > 1 ? QRandomGenerator::global()->bounded(count - 1) : 0) : -1;
        form.NextBtnClick();
    }

    PlaceForm(form);
    emit FormShowing(&form);
    form.exec();

    // The box's state is taken whichever way the window closed, and it overwrites ShowAtStartup.
    FShowAtStartup = form.ShowChk()->isChecked();
    return FShowAtStartup;
}

void TTodayTipDlg::PlaceForm(TTipsForm &form) const
{
    QWidget *mainWindow = nullptr;
    if (FPosition == TTipDlgShowPos::posFormCenter) {
        // The owner's top-level window is preferred; failing that, the first visible QMainWindow
        // among the top-level widgets is used.
        if (auto *ownerWidget = qobject_cast<QWidget *>(parent()))
            mainWindow = ownerWidget->window();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!mainWindow && qobject_cast<QMainWindow *>(w) && w->isVisible())
                mainWindow = w;
        }
    }
    if (mainWindow) {
        const QRect main = mainWindow->frameGeometry();
        // Centres on the frame geometry, title bar included.
        form.move(main.left() + main.width() / 2 - form.width() / 2,
                  main.top() + main.height() / 2 - form.height() / 2);
        return;
    }
    // Screen placement, which is also the fallback when no main window is found, centres on the
    // primary screen's full geometry; with no screen the form keeps its position.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        form.move(area.left() + (area.width() - form.width()) / 2,
                  area.top() + (area.height() - form.height()) / 2);
    }
}

void SetUpLearningWindowTips(TTodayTipDlg &dlg)
{
    // Outside Windows, localPath turns the backslash into a slash before the file is opened.
    dlg.SetINIFile(QStringLiteral(".\\Lexomantis.ini"));
    dlg.SetINISection(QStringLiteral("TipOfToday"));
    dlg.SetTipsLocation(TTipLocation::locINIFile);
    dlg.SetPanelColor(Qt::white);
    // With screen centring, the owner window is never consulted.
    dlg.SetPosition(TTipDlgShowPos::posScreenCenter);
    QFont title(QStringLiteral("Times New Roman"));
    title.setPixelSize(22);
    title.setBold(true);
    dlg.SetTipTitleFont(title);
    QFont tip(QStringLiteral("MS Sans Serif"));
    tip.setPixelSize(13);
    dlg.SetTipFont(tip);
}
