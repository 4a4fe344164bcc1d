#pragma once

#include <QString>
#include <functional>

class QWidget;

// Folder picker: the shell's folder browser, titled, folders only, starting at the desktop.
class FolderBrowser
{
public:
    QString Title;
    QString Folder; // the chosen folder after Execute returned true
    bool Execute(QWidget *owner);

    using Responder = std::function<bool(FolderBrowser &)>;
    static void setResponder(Responder r); // tests answer instead of the real dialog
};

// Open-file dialog with a filter in the old "Name (*.x)|*.x|..." form.
class FileOpenDialog
{
public:
    QString Filter;
    QString DefaultExt;
    QString FileName; // the chosen file's full name after Execute returned true
    bool Execute(QWidget *owner);

    using Responder = std::function<bool(FileOpenDialog &)>;
    static void setResponder(Responder r);
};

// "A (*.a)|*.a|B (*.*)|*.*" -> "A (*.a);;B (*.*)"
QString ToQtFileFilters(const QString &filter);
