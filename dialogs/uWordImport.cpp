#include "uWordImport.h"
#include "OwnDatabaseFiles.h"
#include "SqlConnection.h"
#include "WaitCursor.h"

#include "WordListParser.h"
#include "uHandleIni.h"
#include "uTools.h"
#include "uWordDM.h"
#include "ui_uWordImport.h"

#include <QButtonGroup>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>

TWordImport_Frm *WordImport_Frm = nullptr;

namespace
{

const int NewWordsShownEveryMs = 100;
const char *const WordListFilter = "Text File (*.txt)|*.txt|Any File (*.*)|*.*";

QString shownName(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

} // namespace

TWordImport_Frm::TWordImport_Frm(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TWordImport_Frm>())
{
    ui->setupUi(this);
    SetupControls();
    SetupConnections();
}

TWordImport_Frm::~TWordImport_Frm() = default;

void TWordImport_Frm::SetupControls()
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(908, 561);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }

    targetButtons = new QButtonGroup(this);
    const QList<QRadioButton *> items = {ui->UserListItem_0, ui->UserListItem_1,
                                         ui->UserListItem_2, ui->UserListItem_3,
                                         ui->UserListItem_4};
    for (int i = 0; i < items.size(); ++i)
        targetButtons->addButton(items[i], i);

    ui->Load_Btn->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    ui->Import_Btn->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));

    QFont bold = font();
    bold.setBold(true);
    for (QLabel *label : {ui->Label4, ui->Process_Lab})
        label->setFont(bold);
    for (QLabel *label : {ui->ListName_Lab, ui->Label2, ui->Label4, ui->Label3})
        label->adjustSize();
    // "Cleared words: " and a count of tens of thousands outgrow the form's label: it takes the
    // room up to the dialog's edge and, when that is not enough, a second line above the memo.
    QLabel *progress = ui->Process_Lab;
    const int progressLeft = qMax(progress->x(), ui->Label4->x() + ui->Label4->width());
    progress->setGeometry(progressLeft, progress->y(), width() - 8 - progressLeft,
                          ui->NewWords_Memo->y() - 2 - progress->y());
    progress->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    progress->setWordWrap(true);
    // The substitute for the form's font may be wider: a caption grows to the right, up to the
    // tip memo, rather than being cut.
    const int captionRight = ui->Tip_Memo->x() - 8;
    for (QCheckBox *box : {ui->ClearBeforeImport_Chk, ui->NativeMeanings_Chk,
                           ui->EnglishMeanings_Chk, ui->Phrase_Chk})
        box->resize(qMax(box->width(), qMin(box->sizeHint().width(), captionRight - box->x())),
                    box->height());

    FitTipLines();
    QPalette tipColours = ui->Tip_Memo->palette();
    tipColours.setColor(QPalette::Base, tipColours.color(QPalette::ToolTipBase));
    ui->Tip_Memo->setPalette(tipColours);

    ui->ListName_Lab->hide();
    ui->WordListName_Edt->hide();
}

// The tip lines are laid out as lines: with a wider substitute font the memo's text gets smaller
// until each line fits, instead of wrapping in mid-sentence.
void TWordImport_Frm::FitTipLines()
{
    QPlainTextEdit *memo = ui->Tip_Memo;
    const QStringList lines = memo->toPlainText().split(u'\n');
    const int room = memo->width() - 2 * memo->frameWidth() -
                     2 * int(memo->document()->documentMargin()) - 2;
    QFont f = memo->font();
    for (int pixels = f.pixelSize(); pixels > 9; --pixels) {
        f.setPixelSize(pixels);
        const QFontMetrics metrics(f);
        int widest = 0;
        for (const QString &line : lines)
            widest = qMax(widest, metrics.horizontalAdvance(line));
        if (widest <= room)
            break;
    }
    memo->setFont(f);
}

void TWordImport_Frm::SetupConnections()
{
    connect(targetButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            UserListGroup_GrpClick();
    });
    connect(ui->NativeMeanings_Chk, &QCheckBox::toggled, this,
            &TWordImport_Frm::NativeMeanings_ChkClick);
    connect(ui->EnglishMeanings_Chk, &QCheckBox::toggled, this,
            &TWordImport_Frm::EnglishMeanings_ChkClick);
    connect(ui->Load_Btn, &QPushButton::clicked, this, &TWordImport_Frm::Load_BtnClick);
    connect(ui->Import_Btn, &QToolButton::clicked, this, &TWordImport_Frm::Import_BtnClick);
    connect(ui->Close_Btn, &QToolButton::clicked, this, &TWordImport_Frm::Close_BtnClick);
}

void TWordImport_Frm::SetUserListNames(const std::array<QString, 4> &names)
{
    UserListNames = names;
    ui->WordListName_Edt->setText(UserListNames[0]);
}

void TWordImport_Frm::GetUserListNames(std::array<QString, 4> &names) const
{
    names = UserListNames;
}

quint16 TWordImport_Frm::GetListNo() const
{
    return quint16(qMax(0, targetButtons->checkedId()));
}

void TWordImport_Frm::SaveListName()
{
    const quint16 n = GetListNo();
    if (n == 0)
        return;
    const QString name = ui->WordListName_Edt->text();
    if (name.isEmpty()) {
        ShowInfoMessage(QStringLiteral("Word list name is still blank !"));
        return;
    }
    UserListNames[n - 1] = name;
    SaveUserListName(n, name);
}

void TWordImport_Frm::UserListGroup_GrpClick()
{
    const quint16 n = GetListNo();
    if (n > 0)
        ui->WordListName_Edt->setText(UserListNames[n - 1]);
    ui->WordListName_Edt->setVisible(n > 0);
    ui->ListName_Lab->setVisible(n > 0);
}

void TWordImport_Frm::NativeMeanings_ChkClick()
{
    if (ui->NativeMeanings_Chk->isChecked())
        ui->EnglishMeanings_Chk->setChecked(false);
}

void TWordImport_Frm::EnglishMeanings_ChkClick()
{
    if (ui->EnglishMeanings_Chk->isChecked())
        ui->NativeMeanings_Chk->setChecked(false);
}

void TWordImport_Frm::Load_BtnClick()
{
    if (importing)
        return;
    // The program's folder is the current directory for the whole run.
    const QString programFolder = QDir::currentPath();
    OpenDialog.Filter = QString::fromLatin1(WordListFilter);
    const bool chosen = OpenDialog.Execute(this);
    QDir::setCurrent(programFolder);
    if (chosen)
        LoadFile(OpenDialog.FileName);
}

void TWordImport_Frm::LoadFile(const QString &fileName)
{
    // Reading the word database (or its -wal or -shm) would drop the engine's locks on it, and
    // reading a FIFO would wait for a writer.
    const QString refused = platform::fileNotToRead(fileName);
    if (!refused.isEmpty()) {
        ShowInfoMessage(QStringLiteral("The file \"%1\" is %2: it is not a word list, and nothing "
                                       "was loaded. Choose another file.")
                            .arg(shownName(fileName), refused));
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowInfoMessage(QStringLiteral("Cannot read the file \"%1\": %2")
                            .arg(shownName(fileName), file.errorString()));
        return;
    }
    // Read one byte past the limit, so that devices without a size are caught as well.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize) {
        ShowInfoMessage(QStringLiteral("The file \"%1\" is larger than 50 MB: it is not a word "
                                       "list, and nothing was loaded.")
                            .arg(shownName(fileName)));
        return;
    }
    const WordListText text = DecodeWordList(bytes);
    if (!text.IsText) {
        ShowInfoMessage(QStringLiteral("The file \"%1\" is not text: it is not a word list, and "
                                       "nothing was loaded.")
                            .arg(shownName(fileName)));
        return;
    }
    ui->WordList_Memo->setPlainText(text.Lines.join(u'\n'));
    if (text.HasInvalidBytes)
        ShowInfoMessage(QStringLiteral("Some bytes of the file \"%1\" are not text. The lines "
                                       "that hold them are shown with \"%2\" and will not be "
                                       "imported.")
                            .arg(shownName(fileName), QString(QChar::ReplacementCharacter)));
}

void TWordImport_Frm::Import_BtnClick()
{
    // Messages run after each word: a click on Import or Load meanwhile must not start over.
    if (importing)
        return;
    importing = true;
    const auto done = qScopeGuard([this] { importing = false; });

    const quint16 n = GetListNo();
    if (ui->ClearBeforeImport_Chk->isChecked() && n >= 1 && n <= 4) {
        int cleared = 0;
        {
            const WaitCursor hourglass;
            cleared = Word_DM->ClearUserList(quint8(n));
        }
        ui->Process_Lab->setText(QStringLiteral("Cleared words: ") + QString::number(cleared));
    }

    SaveListName();

    const QTextDocument *lines = ui->WordList_Memo->document();
    if (lines->isEmpty() ||
        (lines->blockCount() == 1 && TrimBlanksAndControls(lines->firstBlock().text()).isEmpty())) {
        ShowInfoMessage(QStringLiteral("There is no word list to import!"));
        return;
    }

    ui->Process_Lab->setText(QStringLiteral("0"));
    const WaitCursor hourglass;
    // Appending to the memo costs more than importing the word: new words are shown in
    // batches a few times a second, and whatever is left when the import ends or fails.
    QStringList unshown;
    QElapsedTimer sinceShown;
    sinceShown.start();
    const auto showNewWords = [&] {
        if (!unshown.isEmpty())
            ui->NewWords_Memo->appendPlainText(unshown.join(u'\n'));
        unshown.clear();
        sinceShown.restart();
    };
    const auto showRest = qScopeGuard(showNewWords);

    // Lines are read by number each time: the memo stays editable while messages run.
    for (int i = 0; i < lines->blockCount(); ++i) {
        const std::optional<WordListRecord> record =
            ParseWordListLine(lines->findBlockByNumber(i).text(), ui->Phrase_Chk->isChecked());
        if (!record)
            continue;
        const QString english = ui->EnglishMeanings_Chk->isChecked() ? record->Definition : QString();
        const QString native = ui->NativeMeanings_Chk->isChecked() ? record->Definition : QString();
        bool added = false;
        try {
            added = Word_DM->ImportWord(record->Word, n, english, native);
        } catch (const SqlError &e) {
            // Among thousands of lines the learner must find the one to mend.
            throw SqlError(QStringLiteral("The word \"%1\" (line %2 of the word list) could not be "
                                          "imported: %3\nThe words before it have been imported.")
                               .arg(record->Word)
                               .arg(i + 1)
                               .arg(e.message()),
                           e.code());
        }
        if (added)
            unshown << record->Word;
        if (sinceShown.elapsed() >= NewWordsShownEveryMs)
            showNewWords();
        ui->Process_Lab->setText(QString::number(i + 1));
        QCoreApplication::processEvents();
    }
}

void TWordImport_Frm::Close_BtnClick()
{
    SaveListName();
    accept();
}
