/*
 * Runs folder and open-file dialogs through QFileDialog unless a responder was set; if one was, it
 * answers instead and its return value becomes the result. Each class keeps its responder in a
 * function-local static shared by all of its instances, so a responder stays until it is replaced
 * with an empty function. ToQtFileFilters turns filters in the pipe form into Qt's ";;" form.
 */
#include "FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{
FolderBrowser::Responder &folderResponder()
{
    static FolderBrowser::Responder r;
    return r;
}
FileOpenDialog::Responder &openResponder()
{
    static FileOpenDialog::Responder r;
    return r;
}
} // namespace

void FolderBrowser::setResponder(Responder r)
{
    folderResponder() = std::move(r);
}

// On cancel, Folder keeps its old value; only an accepted, non-empty choice overwrites it.
bool FolderBrowser::Execute(QWidget *owner)
{
    if (folderResponder())
        return folderResponder()(*this);
    QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!QFileInfo(start).isDir())
        start = QDir::homePath(); // desktops without a Desktop folder
    const QString chosen =
        QFileDialog::getExistingDirectory(owner, Title, start, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return false;
    Folder = chosen;
    return true;
}

void FileOpenDialog::setResponder(Responder r)
{
    openResponder() = std::move(r);
}

bool FileOpenDialog::Execute(QWidget *owner)
{
    if (openResponder())
        return openResponder()(*this);
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(ToQtFileFilters(Filter));
    QString ext = DefaultExt;
    // "*.txt" and ".txt" both become "txt". ext is a copy, so DefaultExt stays as given.
    dialog.setDefaultSuffix(ext.remove(QStringLiteral("*.")).remove(u'.'));
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    // The dialog allows only existing files; the name is stored as an absolute path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
    return true;
}

// Parts alternate between name and pattern, so "Text|*.txt;*.log" gives "Text (*.txt *.log)". A
// name with no pattern after it, or one that already has brackets, is kept as it is.
QString ToQtFileFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList names;
    for (int i = 0; i < parts.size(); i += 2) {
        QString name = parts.at(i);
        const QString pattern = parts.value(i + 1);
        // Qt reads the patterns from the brackets of the name; add them when the name has none.
        if (!pattern.isEmpty() && !name.contains(u'('))
            name += QStringLiteral(" (") + QString(pattern).replace(u';', u' ') + u')';
        names.append(name);
    }
    return names.join(QStringLiteral(";;"));
}
