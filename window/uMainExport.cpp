#include "uMain.h"

#include "MessageBox.h"
#include "OwnDatabaseFiles.h"
#include "SafeFile.h"
#include "SqlDataSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <utility>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void ReplaceFirst(QString &Text, const QString &Keyword, const QString &Value)
{
    const qsizetype at = Text.indexOf(Keyword, 0, Qt::CaseInsensitive);
    if (at >= 0)
        Text.replace(at, Keyword.size(), Value);
}

// An entry as lines of the result box: each ends with a line break, as a line added to a memo
// does; an entry of several lines gives several lines.
QString EntryLines(QString Entry)
{
    Entry.replace(kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return Entry + QLatin1Char('\n');
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Export page

void TMain_Frm::Export_BtnClick()
{
    SqlDataSet *ds = WordDataSet();
    if (!ds || !ds->isActive() || FWalking)
        return;
    Busy = true;
    OutPourtCounter_Lab->clear();
    QString pattern = ExportPattern_Memo->toPlainText().replace(QLatin1Char('\n'), kCrLf);
    const bool changedOnly = TakeChangedRowsMarker(pattern);
    const SqlField isChanged = ds->findField(QStringLiteral("IsChanged"));
    int count = 0;
    int shownCount = 0;
    QString pending; // entries not yet in the box
    // The box grows in large pieces: a row at a time it takes minutes for a large set.
    auto showProgress = [&] {
        AppendExportText(std::exchange(pending, {}));
        if (count != shownCount)
            OutPourtCounter_Lab->setText(QString::number(count));
        shownCount = count;
    };
    {
        // A walk that fails still leaves the rows it made in the box.
        const auto flush = qScopeGuard(showProgress);
        WalkWordSet(ds, false, [&](const SqlBookmark &At, bool ShowProgress) {
            if (!changedOnly || (isChanged.isValid() && isChanged.asBoolean())) {
                pending += EntryLines(ApplyExportPattern(pattern, ds));
                ++count;
            }
            if (!ShowProgress)
                return true;
            showProgress();
            return LetMessagesRun(ds, At);
        });
    }
    Export_Memo->moveCursor(QTextCursor::Start);
    Export_Memo->horizontalScrollBar()->setValue(0);
    Export_Memo->verticalScrollBar()->setValue(0);
    Export_Memo->setFocus();
}

QString TMain_Frm::ApplyExportPattern(const QString &Pattern, SqlDataSet *DataSet)
{
    auto column = [DataSet](const char *Name) {
        const SqlField f = DataSet->findField(QLatin1String(Name));
        return f.isValid() ? f.asString() : QString();
    };
    const TExportRow row{column("Word"), column("EnglishMeanings"), column("NativeMeanings"), column("TestItems"),
                         column("MemoryHelp")};
    return ApplyExportPattern(Pattern, row, IsReverseOrder());
}

QString TMain_Frm::ApplyExportPattern(const QString &Pattern, const TExportRow &Row, bool ReverseOrder)
{
    QString text = Pattern;
    QString word = Row.Word.trimmed();
    if (word.size() < 16)
        word = ReverseOrder ? word.rightJustified(16, QLatin1Char(' ')) : word.leftJustified(16, QLatin1Char(' '));
    text.replace(QStringLiteral("Word"), word, Qt::CaseInsensitive);
    ReplaceFirst(text, QStringLiteral("EnglishDefinition"), Row.EnglishMeanings.trimmed());
    ReplaceFirst(text, QStringLiteral("LocalDefinition"), Row.NativeMeanings.trimmed());
    // A pattern with markup wants each test item on its own line of the markup, not of the text.
    QString items = Row.TestItems;
    if (Pattern.contains(QLatin1Char('<')) && Pattern.contains(QLatin1Char('>')))
        items.replace(kCrLf, QStringLiteral("<BR> "));
    text.replace(QStringLiteral("TestItems"), items.trimmed(), Qt::CaseInsensitive);
    ReplaceFirst(text, QStringLiteral("MemoryHelp"), Row.MemoryHelp.trimmed());
    return text;
}

bool TMain_Frm::TakeChangedRowsMarker(QString &Pattern)
{
    const QString marker = QStringLiteral("<IsChanged>");
    if (!Pattern.contains(marker, Qt::CaseSensitive))
        return false;
    Pattern.remove(marker, Qt::CaseInsensitive);
    return true;
}

void TMain_Frm::AppendExportText(const QString &Text)
{
    if (Text.isEmpty())
        return;
    // The entries start on a line of their own, after whatever the learner left in the box.
    QTextDocument *doc = Export_Memo->document();
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(doc->lastBlock().text().isEmpty() ? Text : QLatin1Char('\n') + Text);
}

void TMain_Frm::Save_BtnClick()
{
    const bool chosen = Save_Dialog.Execute(this);
    // The database, sounds, help and tips are opened by paths relative to the program folder.
    QDir::setCurrent(ProgramFolder());
    if (!chosen)
        return;
    const QString name = Save_Dialog.FileName;
    // Written over, the word database would be lost, and so would a write-ahead log with it.
    const QString ownFile = platform::ownDatabaseFile(name);
    if (!ownFile.isEmpty()) {
        platform::messageBox(this,
                             QStringLiteral("Cannot save the export result to \"%1\": it is %2. "
                                            "Choose another file.")
                                 .arg(QDir::toNativeSeparators(name), ownFile),
                             QStringLiteral("Lexomantis"), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        return;
    }
    QStringEncoder encode(QStringConverter::System);
    const QByteArray bytes = encode(Export_Memo->toPlainText().replace(QLatin1Char('\n'), kCrLf));
    // A failed save leaves the file that was there whole.
    const QString reason = platform::writeFileWhole(name, bytes);
    if (reason.isEmpty())
        return;
    platform::messageBox(this,
                         QStringLiteral("Cannot save the export result to \"%1\": %2.")
                             .arg(QDir::toNativeSeparators(name), reason),
                         QStringLiteral("Lexomantis"), platform::MsgButtons::Ok, platform::MsgIcon::Critical);
}
