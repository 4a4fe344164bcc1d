#pragma once

#include <QString>

class QWidget;

namespace importer
{

// What the importer's data module needs of its window. The window implements it; tests record.
class ImporterHost
{
public:
    virtual ~ImporterHost() = default;
    // Shows the progress text and lets pending window messages run.
    virtual void ShowImportCount(const QString &text) = 0;
    // The learner closed the window: an import stops after the row just written.
    virtual bool WindowClosed() { return false; }
    // Owner of the message boxes; may be null.
    virtual QWidget *HostWindow() = 0;
};

// The window sets this when it is created (Main_Frm); null while there is none.
extern ImporterHost *Main_FrmHost;

} // namespace importer
