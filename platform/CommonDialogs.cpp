#include "CommonDialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeDatabase>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
ColorDialog::Responder &colorResponder()
{
    static ColorDialog::Responder r;
    return r;
}
FontDialog::Responder &fontResponder()
{
    static FontDialog::Responder r;
    return r;
}
SaveDialog::Responder &saveResponder()
{
    static SaveDialog::Responder r;
    return r;
}
OpenDialog::Responder &openResponder()
{
    static OpenDialog::Responder r;
    return r;
}
FolderBrowser::Responder &folderResponder()
{
    static FolderBrowser::Responder r;
    return r;
}

// The caption stays readable on any swatch: black on light colours, white on dark ones.
void paintSwatch(QPushButton *button, TColor color)
{
    const QColor swatch = ToQColor(ColorToRGB(color));
    const int luma = (299 * swatch.red() + 587 * swatch.green() + 114 * swatch.blue()) / 1000;
    button->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2;")
            .arg(swatch.name(), luma >= 128 ? QStringLiteral("black") : QStringLiteral("white")));
}

// Qt's font chooser is itself a dialog: Esc, or Enter in its lists, would close it alone and
// leave the window that holds it empty. Here they close that window, as Cancel and OK.
class EmbeddedFontChooser : public QFontDialog
{
public:
    EmbeddedFontChooser(const QFont &font, QDialog *holder)
        : QFontDialog(font, holder), holder(holder)
    {
    }

protected:
    void done(int result) override { holder->done(result); }
    // Unhandled keys go on to the holder, which knows its OK button.
    void keyPressEvent(QKeyEvent *event) override { event->ignore(); }

private:
    QDialog *holder;
};

// The chooser lists installed faces only, and for a style it cannot name it selects a face's first
// style: a face that is not installed is shown as the face that draws it, in the style that draws
// the font.
QFont shownForm(const QFont &font)
{
    QFont shown = font;
    if (!QFontDatabase::hasFamily(font.family()))
        shown.setFamily(QFontInfo(font).family());
    const QString style = QFontInfo(shown).styleName();
    if (QFontDatabase::styles(shown.family()).contains(style))
        shown.setStyleName(style);
    return shown;
}

// Whatever the learner left as the chooser showed it stays as it was preset, so that OK without a
// change gives back the same font.
QFont takeChanges(QFont preset, const QFont &shown, const QFont &chosen)
{
    if (chosen.family() != shown.family())
        preset.setFamily(chosen.family());
    if (chosen.weight() != shown.weight() || chosen.italic() != shown.italic()) {
        preset.setWeight(chosen.weight());
        preset.setItalic(chosen.italic());
    }
    if (chosen.pointSize() != shown.pointSize())
        preset.setPointSize(chosen.pointSize());
    if (chosen.underline() != shown.underline())
        preset.setUnderline(chosen.underline());
    if (chosen.strikeOut() != shown.strikeOut())
        preset.setStrikeOut(chosen.strikeOut());
    return preset;
}
} // namespace

void ColorDialog::setResponder(Responder r) { colorResponder() = std::move(r); }
void FontDialog::setResponder(Responder r) { fontResponder() = std::move(r); }
void SaveDialog::setResponder(Responder r) { saveResponder() = std::move(r); }
void OpenDialog::setResponder(Responder r) { openResponder() = std::move(r); }

bool ColorDialog::Execute(QWidget *owner)
{
    if (colorResponder())
        return colorResponder()(*this);
    const QColor chosen = QColorDialog::getColor(ToQColor(ColorToRGB(Color)), owner);
    if (!chosen.isValid())
        return false;
    Color = FromQColor(chosen);
    return true;
}

quint8 FontDialog::CharsetOfFace(const QString &family)
{
    for (const QChar c : family)
        if (c.unicode() >= 0x2E80) // a face named in Chinese
            return 134;
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    const bool chinese = systems.contains(QFontDatabase::SimplifiedChinese) ||
                         systems.contains(QFontDatabase::TraditionalChinese);
    return chinese ? 134 : 0;
}

bool FontDialog::Execute(QWidget *owner)
{
    const QString presetFamily = Font.family();
    const quint8 presetCharset = Charset;
    const bool ok = fontResponder() ? fontResponder()(*this) : run(owner);
    // The charset stored with a font is that of its face; an unchanged face keeps its own.
    if (ok)
        Charset = Font.family() == presetFamily && presetCharset != 1 ? presetCharset : CharsetOfFace(Font.family());
    return ok;
}

bool FontDialog::run(QWidget *owner)
{
    // Qt's font dialog has no colour: embed it and add a colour button, as the font dialog
    // the learner knows shows the colour among its effects.
    QDialog dialog(owner);
    dialog.setWindowTitle(QObject::tr("Font"));
    auto *fontWidget = new EmbeddedFontChooser(shownForm(Font), &dialog);
    fontWidget->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fontWidget->setWindowFlags(Qt::Widget);
    const QFont shown = fontWidget->currentFont();
    auto *colorButton = new QPushButton(QObject::tr("Color..."), &dialog);
    TColor color = Color;
    paintSwatch(colorButton, color);
    QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&] {
        const QColor c = QColorDialog::getColor(ToQColor(ColorToRGB(color)), &dialog);
        if (c.isValid()) {
            color = FromQColor(c);
            paintSwatch(colorButton, color);
        }
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // The chooser's own hidden OK would otherwise stay the default, and Enter would press nothing.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(colorButton);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(fontWidget);
    layout->addLayout(bottom);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Font = takeChanges(Font, shown, fontWidget->currentFont());
    Color = color;
    return true;
}

QString ToQtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i < parts.size(); i += 2) {
        QString name = parts.at(i);
        const QString pattern = parts.value(i + 1);
        // Qt reads the patterns from the brackets of the name; add them when the name has none.
        if (!pattern.isEmpty() && !name.contains(QLatin1Char('(')))
            name += QStringLiteral(" (") + QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                    QLatin1Char(')');
        out << name;
    }
    return out.join(QStringLiteral(";;"));
}

namespace {
// Telling a file's type by its content opens the file, and closing that descriptor drops every
// POSIX lock this process holds on it: a file dialog looking at the program folder would take
// the word database's locks (and those on its -wal and -shm) from the engine, and the next other
// process to close the database would delete the WAL under us. Types and icons therefore come
// from the name alone.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return icon(Drive);
        if (info.isDir())
            return icon(Folder);
        const QMimeType mime = mimeType(info);
        QIcon themed = QIcon::fromTheme(mime.iconName());
        if (themed.isNull())
            themed = QIcon::fromTheme(mime.genericIconName());
        return themed.isNull() ? icon(File) : themed;
    }
    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info); // folders and links, by what they are
        const QMimeType mime = mimeType(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    static QMimeType mimeType(const QFileInfo &info)
    {
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
};

// Every file and folder dialog: Qt's own, so that the provider above serves its file list (a
// desktop's native dialog would do its own sniffing in this process).
struct FileDialog {
    NameOnlyIconProvider icons; // outlives the dialog that uses it
    QFileDialog dialog;

    FileDialog(QWidget *owner, const QString &title, const QString &folder) : dialog(owner, title, folder)
    {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setIconProvider(&icons);
    }
};
} // namespace

bool SaveDialog::Execute(QWidget *owner)
{
    if (saveResponder())
        return saveResponder()(*this);
    FileDialog d(owner, QString(), QString());
    d.dialog.setAcceptMode(QFileDialog::AcceptSave);
    d.dialog.setOption(QFileDialog::DontConfirmOverwrite);
    d.dialog.setNameFilter(ToQtFileFilter(Filter));
    if (!FileName.isEmpty())
        d.dialog.selectFile(FileName);
    if (d.dialog.exec() != QDialog::Accepted || d.dialog.selectedFiles().isEmpty())
        return false;
    FileName = d.dialog.selectedFiles().constFirst();
    return true;
}

bool OpenDialog::Execute(QWidget *owner)
{
    if (openResponder())
        return openResponder()(*this);
    // "*.*" would hide files without an extension here; it means any file.
    QString filter = ToQtFileFilter(Filter);
    filter.replace(QStringLiteral("(*.*)"), QStringLiteral("(*)"));
    FileDialog d(owner, QString(), QString());
    d.dialog.setAcceptMode(QFileDialog::AcceptOpen);
    d.dialog.setFileMode(QFileDialog::ExistingFile);
    d.dialog.setNameFilter(filter);
    QString ext = DefaultExt;
    d.dialog.setDefaultSuffix(ext.remove(QStringLiteral("*.")).remove(QLatin1Char('.')));
    if (!FileName.isEmpty())
        d.dialog.selectFile(FileName);
    if (d.dialog.exec() != QDialog::Accepted || d.dialog.selectedFiles().isEmpty())
        return false;
    FileName = QFileInfo(d.dialog.selectedFiles().constFirst()).absoluteFilePath();
    return true;
}

void FolderBrowser::setResponder(Responder r) { folderResponder() = std::move(r); }

bool FolderBrowser::Execute(QWidget *owner)
{
    if (folderResponder())
        return folderResponder()(*this);
    QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!QFileInfo(start).isDir())
        start = QDir::homePath(); // desktops without a Desktop folder
    FileDialog d(owner, Title, start);
    d.dialog.setFileMode(QFileDialog::Directory);
    d.dialog.setOption(QFileDialog::ShowDirsOnly);
    if (d.dialog.exec() != QDialog::Accepted || d.dialog.selectedFiles().isEmpty())
        return false;
    Folder = d.dialog.selectedFiles().constFirst();
    return true;
}
