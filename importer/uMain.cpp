/*
 * Builds the importer's main window. SetupControls takes the designer's widgets into members and
 * styles them, and SetupConnections routes every button through a guard that drops a click while
 * another handler runs. BindDataModule gives the data module's two table models their grid columns
 * and views. Handlers read the edits and call the global DM; Guarded turns a std::exception into a
 * critical message box. The constructor registers the window as Main_Frm and Main_FrmHost, through
 * which the data module's import reports progress and asks whether the window was closed.
 */
#include "uMain.h"

#include "MemoryTableModel.h"
#include "MessageBox.h"
#include "uDM.h"
#include "ui_ImporterMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>

namespace importer
{

// Set by the constructor; the destructor clears it only while it still points to that window.
TMain_Frm *Main_Frm = nullptr;

QString ErrorCaption()
{
    return QStringLiteral("LexomantisUserDataImporter");
}

namespace
{

// Changes only the WindowText role in a copy of the widget's palette, leaving the other roles as
// they were.
void setTextColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

// The Base role is the background of edits and table views.
void setBaseColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
}

} // namespace

TMain_Frm::TMain_Frm(QWidget *parent) : QWidget(parent), ui(new Ui::ImporterMain_Frm)
{
    ui->setupUi(this);
    // setupUi must come first, because SetupControls reads the widgets it creates; FormCreate
    // comes last, because it sizes the window from UserData_PC's geometry.
    SetupControls();
    SetupConnections();
    OpenDialog.DefaultExt = QStringLiteral("*.udf");
    OpenDialog.Filter = QStringLiteral("Lexomantis User Data File (*.udf)|*.udf|Any File(*.*)|*.*");
    Main_Frm = this;
    // From here on, the data module's message boxes are owned by this window.
    Main_FrmHost = this;
    FormCreate();
}

TMain_Frm::~TMain_Frm()
{
    // The check leaves a registration made by a later window in place.
    if (Main_Frm == this)
        Main_Frm = nullptr;
    if (Main_FrmHost == this)
        Main_FrmHost = nullptr;
}

void TMain_Frm::SetupControls()
{
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    Label3 = ui->Label3;
    Label4 = ui->Label4;
    Label5 = ui->Label5;
    Label6 = ui->Label6;
    Label7 = ui->Label7;
    Label8 = ui->Label8;
    Label10 = ui->Label10;
    URL_Lab = ui->URL_Lab;
    UserData_Lab = ui->UserData_Lab;
    ExportCount_Lab = ui->ExportCount_Lab;
    ImportCount_Lab = ui->ImportCount_Lab;
    UserData_PC = ui->UserData_PC;
    TabSheet1 = ui->TabSheet1;
    TabSheet2 = ui->TabSheet2;
    OldDir_Edt = ui->OldDir_Edt;
    UserDataOutDir_Edt = ui->UserDataOutDir_Edt;
    UserDataFile_Edt = ui->UserDataFile_Edt;
    NewDir_Edt = ui->NewDir_Edt;
    SelectOldDir_Btn = ui->SelectOldDir_Btn;
    UserDataOutDirSel_Btn = ui->UserDataOutDirSel_Btn;
    UserDataFile_Btn = ui->UserDataFile_Btn;
    SelectNewDir_Btn = ui->SelectNewDir_Btn;
    Export_Btn = ui->Export_Btn;
    Import_Btn = ui->Import_Btn;
    Export_DBGrid = ui->Export_DBGrid;
    Import_DBGrid = ui->Import_DBGrid;
    LearnLevel_Chk = ui->LearnLevel_Chk;
    ShowTimes_Chk = ui->ShowTimes_Chk;
    EnglishMeanings_Chk = ui->EnglishMeanings_Chk;
    NativeMeanings_Chk = ui->NativeMeanings_Chk;
    MemoryHelp_Chk = ui->MemoryHelp_Chk;

    // The form is laid out for 120 pixels per inch: 8 points is its 13-pixel font there.
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QFont title = Label6->font();
    title.setPointSize(12); // 20 pixels at 120 pixels per inch
    title.setBold(true);
    Label6->setFont(title);
    setTextColor(Label6, QColor(0, 64, 128));
    setTextColor(Label4, QColor(0, 0, 160));
    setTextColor(Label1, Qt::blue);
    setTextColor(Label2, Qt::blue);
    setTextColor(URL_Lab, Qt::blue);
    for (QLabel *l : {Label3, Label5})
        setTextColor(l, QColor(0, 64, 128));
    for (QLineEdit *e : {OldDir_Edt, NewDir_Edt})
        setBaseColor(e, QColor(189, 189, 255));
    for (QLineEdit *e : {UserDataOutDir_Edt, UserDataFile_Edt})
        setBaseColor(e, QColor(255, 255, 170));
    for (QTableView *g : {Export_DBGrid, Import_DBGrid}) {
        // Both grids take the window's tooltip background, rows 18 pixels high, and no row header.
        setBaseColor(g, palette().color(QPalette::ToolTipBase));
        g->verticalHeader()->setDefaultSectionSize(18);
        g->verticalHeader()->hide();
    }

    const QIcon folder = style()->standardIcon(QStyle::SP_DirOpenIcon);
    for (QToolButton *b : {SelectOldDir_Btn, UserDataOutDirSel_Btn, SelectNewDir_Btn})
        b->setIcon(folder);
    UserDataFile_Btn->setIcon(style()->standardIcon(QStyle::SP_FileDialogStart));
    Export_Btn->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Import_Btn->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    for (QToolButton *b : {Export_Btn, Import_Btn}) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(24, 24));
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    // The window always opens on the first tab.
    UserData_PC->setCurrentIndex(0);
}

void TMain_Frm::SetupConnections()
{
    // The progress calls let clicks through during an import; a second handler must not start
    // inside the first (another import would close the database under it).
    auto handler = [this](void (TMain_Frm::*click)()) {
        return [this, click] {
            // A click that arrives while Working is set is dropped, not queued.
            if (Working)
                return;
            Working = true;
            // Done's destructor clears Working when the handler returns, and also when it throws.
            struct Done {
                bool &flag;
                ~Done() { flag = false; }
            } done{Working};
            (this->*click)();
        };
    };
    connect(SelectOldDir_Btn, &QToolButton::clicked, this,
            handler(&TMain_Frm::SelectOldDir_BtnClick));
    connect(SelectNewDir_Btn, &QToolButton::clicked, this,
            handler(&TMain_Frm::SelectNewDir_BtnClick));
    connect(UserDataOutDirSel_Btn, &QToolButton::clicked, this,
            handler(&TMain_Frm::UserDataOutDirSel_BtnClick));
    connect(Export_Btn, &QToolButton::clicked, this, handler(&TMain_Frm::Export_BtnClick));
    connect(UserDataFile_Btn, &QToolButton::clicked, this,
            handler(&TMain_Frm::UserDataFile_BtnClick));
    connect(Import_Btn, &QToolButton::clicked, this, handler(&TMain_Frm::Import_BtnClick));
}

void TMain_Frm::BindDataModule(TDM *dm)
{
    const QString showTimes = QStringLiteral("ShowTimes");
    // ShowCount is titled ShowTimes in both grids. Old_DS holds the old database's rows for the
    // export grid, and New_DS the loaded file's rows for the import grid.
    dm->Old_DS->setColumns({{QStringLiteral("Word"), {}, 91},
                            {QStringLiteral("LearnLevel"), {}, 77},
                            {QStringLiteral("ShowCount"), showTimes, 85},
                            {QStringLiteral("EnglishMeanings"), {}, 88},
                            {QStringLiteral("NativeMeanings"), {}, 108},
                            {QStringLiteral("MemoryHelp"), {}, 146}});
    dm->New_DS->setColumns({{QStringLiteral("Word"), {}, 91},
                            {QStringLiteral("LearnLevel"), {}, 78},
                            {QStringLiteral("ShowCount"), showTimes, 83},
                            {QStringLiteral("EnglishMeanings"), {}, -1},
                            {QStringLiteral("NativeMeanings"), {}, 112},
                            {QStringLiteral("MemoryHelp"), {}, 141}});
    dm->Old_DS->attachView(Export_DBGrid);
    dm->New_DS->attachView(Import_DBGrid);
}

void TMain_Frm::FormCreate()
{
    const QRect pc = UserData_PC->geometry();
    // Gives the page control its left offset as a margin on the right and below. For example, a
    // control at (8, 40) sized 600×400 makes the window 616 wide (600 + 2×8) and 448 high (40 +
    // 400 + 8).
    resize(pc.width() + 2 * pc.left(), pc.top() + pc.height() + pc.left());
    ExportCount_Lab->clear();
    ImportCount_Lab->clear();
    // Centred on the primary screen's available area; without a primary screen the position is
    // left alone.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// Only exceptions derived from std::exception become a message box; any other kind passes on to
// the caller.
template <typename F> void TMain_Frm::Guarded(F &&handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        platform::messageBox(this, QString::fromUtf8(e.what()), ErrorCaption(),
                             platform::MsgButtons::Ok, platform::MsgIcon::Critical);
    }
}

bool TMain_Frm::PickFolder(const QString &title, QLineEdit *edit)
{
    FolderBrowser browser;
    browser.Title = title;
    // Cancelled: the edit keeps its text and false is returned.
    if (!browser.Execute(this))
        return false;
    edit->setText(browser.Folder);
    return true;
}

void TMain_Frm::SelectOldDir_BtnClick()
{
    if (!PickFolder(QStringLiteral("Lexomantis Old Version Directory : "), OldDir_Edt))
        return;
    Guarded([this] {
        DM->OpenOldDatabase(OldDir_Edt->text());
        // The count is shown only while the old query is open after the call. ShowExportCount lets
        // events run, so the label repaints at once.
        if (DM->Old_Q->isActive())
            ShowExportCount(QString::number(DM->Old_Q->recordCount()) + QStringLiteral(" words"));
    });
}

void TMain_Frm::SelectNewDir_BtnClick()
{
    // Only fills the edit; the directory is checked when an import runs.
    PickFolder(QStringLiteral("Lexomantis New Version Directory : "), NewDir_Edt);
}

void TMain_Frm::UserDataOutDirSel_BtnClick()
{
    // Only fills the edit; ExportUserData checks the directory when it runs.
    PickFolder(QStringLiteral("User Data File Output Directory :"), UserDataOutDir_Edt);
}

void TMain_Frm::Export_BtnClick()
{
    Guarded([this] {
        QString fileName; // the data module reports the result itself
        DM->ExportUserData(UserDataOutDir_Edt->text(), fileName);
    });
}

void TMain_Frm::UserDataFile_BtnClick()
{
    if (!OpenDialog.Execute(this))
        return;
    // The edit shows the picked name before the load, and keepLoaded sets it back if the load is
    // refused or fails.
    UserDataFile_Edt->setText(OpenDialog.FileName);
    Guarded([this] {
        // A refused file loads nothing: the box names the rows an import would write.
        const auto keepLoaded = [this] {
            UserDataFile_Edt->setText(DM->New_CDS->isActive() ? LoadedFile : QString());
        };
        try {
            // A refusal returns quietly after the warning; an exception restores the edit and is
            // rethrown, so Guarded shows it.
            if (!DM->LoadUserDataFile(OpenDialog.FileName)) {
                keepLoaded();
                return;
            }
        } catch (...) {
            keepLoaded();
            throw;
        }
        // Recorded only after a successful load, so it names the file whose rows New_CDS holds.
        LoadedFile = OpenDialog.FileName;
    });
}

void TMain_Frm::Import_BtnClick()
{
    TImportOptions options;
    options.LearnLevel = LearnLevel_Chk->isChecked();
    options.ShowCount = ShowTimes_Chk->isChecked();
    options.EnglishMeanings = EnglishMeanings_Chk->isChecked();
    options.NativeMeanings = NativeMeanings_Chk->isChecked();
    options.MemoryHelp = MemoryHelp_Chk->isChecked();
    ImportEvents.invalidate(); // the first row shows at once
    // The options are captured by value, and the directory is read when the import starts.
    Guarded([this, options] { DM->ImportUserData(NewDir_Edt->text(), options); });
}

void TMain_Frm::closeEvent(QCloseEvent *event)
{
    // A running import sees this after its current row and stops; the program then ends.
    Closed = true;
    // QWidget's default handler accepts the event, so the window closes.
    QWidget::closeEvent(event);
}

void TMain_Frm::ShowExportCount(const QString &Text)
{
    ExportCount_Lab->setText(Text);
    // Lets the label repaint while the caller is still busy.
    QCoreApplication::processEvents();
}

void TMain_Frm::ShowImportCount(const QString &Text)
{
    ImportCount_Lab->setText(Text);
    // Repainting the grid costs several times the writing of a row: events run, and the
    // window repaints, a few times a second rather than after every row.
    if (ImportEvents.isValid() && !ImportEvents.hasExpired(ImportEventsEveryMs))
        return;
    QCoreApplication::processEvents();
    // The interval counts from the end of this event run. An invalid timer, as Import_BtnClick
    // leaves it, lets the next call run events at once.
    ImportEvents.start();
}

} // namespace importer
