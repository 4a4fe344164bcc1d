#pragma once

#include "Color.h"

#include <QFont>
#include <QString>
#include <functional>

class QWidget;

// The window keeps one font dialog and one colour dialog for all its commands: whatever a command
// does not preset keeps what the previous use left. Tests answer them through a responder.
class ColorDialog
{
public:
    TColor Color = clBlack;
    bool Execute(QWidget *owner); // true on OK; Color then holds the choice

    using Responder = std::function<bool(ColorDialog &)>;
    static void setResponder(Responder r);
};

class FontDialog
{
public:
    QFont Font{QStringLiteral("MS Sans Serif"), 8};
    TColor Color = clWindowText;
    quint8 Charset = 1;
    bool Execute(QWidget *owner); // true on OK; Font/Color/Charset then hold the choice

    using Responder = std::function<bool(FontDialog &)>;
    static void setResponder(Responder r);
    static quint8 CharsetOfFace(const QString &family); // 134 for Chinese faces, else 0

private:
    bool run(QWidget *owner);
};

// Save-file dialog with a filter in the old "Text File (*.txt)|*.txt" form.
class SaveDialog
{
public:
    QString Filter;
    QString FileName;
    bool Execute(QWidget *owner);

    using Responder = std::function<bool(SaveDialog &)>;
    static void setResponder(Responder r);
};

// Open-file dialog with a filter in the same form.
class OpenDialog
{
public:
    QString Filter;
    QString DefaultExt; // "*.udf": added to a typed name without an extension
    QString FileName;   // the chosen file's full name after Execute returned true
    bool Execute(QWidget *owner);

    using Responder = std::function<bool(OpenDialog &)>;
    static void setResponder(Responder r);
};

// Folder picker: the desktop's folder browser, titled, folders only, starting at the desktop.
class FolderBrowser
{
public:
    QString Title;
    QString Folder; // the chosen folder after Execute returned true
    bool Execute(QWidget *owner);

    using Responder = std::function<bool(FolderBrowser &)>;
    static void setResponder(Responder r);
};

// "Text File (*.txt)|*.txt|Data|*.udf" -> "Text File (*.txt);;Data (*.udf)"
QString ToQtFileFilter(const QString &filter);
