#pragma once

#include "CommonDialogs.h"
#include "ImporterHost.h"

#include <QElapsedTimer>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QToolButton;

namespace Ui
{
class ImporterMain_Frm;
}

namespace importer
{

class TDM;

// The importer's window: an export page and an import page. All work is the data module's.
class TMain_Frm : public QWidget, public ImporterHost
{
    Q_OBJECT
public:
    explicit TMain_Frm(QWidget *parent = nullptr);
    ~TMain_Frm() override;

    // Binds the two grids to the data module's rows (the program body creates it after us).
    void BindDataModule(TDM *dm);

    void FormCreate();
    void SelectOldDir_BtnClick();
    void SelectNewDir_BtnClick();
    void UserDataOutDirSel_BtnClick();
    void Export_BtnClick();
    void UserDataFile_BtnClick();
    void Import_BtnClick();
    void ShowExportCount(const QString &Text);
    void ShowImportCount(const QString &Text) override;
    bool WindowClosed() override { return Closed; }
    QWidget *HostWindow() override { return this; }

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label10;
    QLabel *URL_Lab, *UserData_Lab, *ExportCount_Lab, *ImportCount_Lab;
    QTabWidget *UserData_PC;
    QWidget *TabSheet1, *TabSheet2;
    QLineEdit *OldDir_Edt, *UserDataOutDir_Edt, *UserDataFile_Edt, *NewDir_Edt;
    QToolButton *SelectOldDir_Btn, *UserDataOutDirSel_Btn, *UserDataFile_Btn, *SelectNewDir_Btn;
    QToolButton *Export_Btn, *Import_Btn;
    QTableView *Export_DBGrid, *Import_DBGrid;
    QCheckBox *LearnLevel_Chk, *ShowTimes_Chk, *EnglishMeanings_Chk, *NativeMeanings_Chk,
        *MemoryHelp_Chk;
    ::OpenDialog OpenDialog;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void SetupControls();
    void SetupConnections();
    // Runs a handler; an error ends it and shows in the program's error box.
    template <typename F> void Guarded(F &&handler);
    bool PickFolder(const QString &title, QLineEdit *edit);

    std::unique_ptr<Ui::ImporterMain_Frm> ui;
    bool Working = false;       // a click handler is running
    bool Closed = false;        // the window was closed: the program is ending
    QString LoadedFile;         // the user data file whose rows the import grid holds
    QElapsedTimer ImportEvents; // since the progress last let events run
    static constexpr qint64 ImportEventsEveryMs = 50;
};

// The program's window; null while there is none.
extern TMain_Frm *Main_Frm;

// The caption of the program's error box.
QString ErrorCaption();

} // namespace importer
