/*
 * Keeps the learning window's word card in step with the current row. WordChanged is the entry
 * point for each row change: it counts the showing in the database, then draws the word with its
 * morpheme meanings, the position label, the detail memos, the look-up page in view and the level
 * frame, and last starts the pause before the pronunciation. Drawing and the position read
 * whichever data set Word_DS shows, while counting, the details and GetCurrentWord read Word_Q.
 * Each morpheme lookup closes and reloads InnerQuery_Q with new SQL. A resize of the card either
 * redraws the word or scales its labels by the ratio of the new panel height to the remembered
 * one.
 */
#include "uMain.h"
#include "uMainShared.h"

#include "SqlDataSet.h"
#include "uTools.h"
#include "uWordDM.h"

// ------------------------------------------------------------------------------------------------
// The word card

void TMain_Frm::WordChanged()
{
    // While Busy is set, a row change draws nothing and is not counted.
    if (Busy)
        return;
    // Input given while the word is drawn is handled once it is whole (uMainMoves.cpp).
    MoveScope move(this);
    // A step into an end that found no further row scrolls onto the word already shown: the
    // word is not counted, drawn or pronounced twice.
    if (WordQueryShown()) {
        SqlDataSet *q = Word_DM->Word_Q;
        const SqlBookmark here = q->bookmark();
        if ((q->eof() || q->bof()) && here.isValid() && here.row == FShownRow && here.session == FShownSession)
            return;
        // The session tells a reopened query apart from the old one, so landing on the same row
        // number after a reopening still draws and counts the word.
        FShownRow = here.row;
        FShownSession = here.session;
    }
    // The meanings are hidden only when they would otherwise show, and the delay timer brings them
    // back.
    if (IsDefinitionDelayed() && BasicParams.ShowWordMeanings) {
        Meanings_Lab->hide();
        StartDefinitionDelay();
    }
    // The count is raised before drawing, so the card and the position label show the row as
    // stored.
    CountWordShown();
    ShowCurrentWord();
    // Negative arguments make ShowWordPosition read the row number and WordCount itself.
    ShowWordPosition(-1, -1);
    ShowWordDetails();
    if (Word_PC->currentWidget() == RootWords_TS)
        ShowSameRootWords();
    if (Word_PC->currentWidget() == WordWeb_TS)
        SearchWordOnWeb(GetCurrentWord());
    UpdateWordLevelFrame(QString());
    LetWindowPaint();
    // The window answers during the pause; a further move restarts it, so only the word the
    // learner stays on is pronounced.
    if (SoundPauseMs > 0) {
        SoundPause_Timer->start(SoundPauseMs);
    } else {
        // With no pause the sound plays at once; stopping first drops a pause still running from
        // an earlier move.
        SoundPause_Timer->stop();
        SoundPause_TimerTimer();
    }
}

void TMain_Frm::CountWordShown()
{
    SqlDataSet *q = Word_DM->Word_Q;
    // A recNo below 1 means there is no current row, as in an empty set, so nothing is counted.
    if (!WordQueryShown() || !q->isActive() || q->recNo() < 1)
        return;
    // Another copy of the program or the importer may have written the row since the set was
    // opened: the count is raised in the database itself, and the card and the bound controls
    // then show the row as stored. A row deleted meanwhile is shown as it was read.
    try {
        q->incrementField(QStringLiteral("ShowCount"));
    } catch (const std::exception &e) {
        // A full disk or a refusal: the word is still shown whole, as read, and the learner
        // hears why once it is.
        ReportAfterMove(QString::fromUtf8(e.what()));
    }
}

void TMain_Frm::ShowCurrentWord()
{
    SqlDataSet *ds = WordDataSet();
    if (!ds || !ds->isActive())
        return;
    UpdatePhoneticSymbol();
    TRichWord rich;
    // A column the shown data set lacks reads as empty, so the card still draws from a set without
    // it.
    auto text = [&](const char *name) {
        return ds->fieldIndex(QLatin1String(name)) >= 0 ? ds->asString(QLatin1String(name)).trimmed()
                                                        : QString();
    };
    rich.Word = text("Word");
    rich.NativeMeanings = text("NativeMeanings");
    rich.EnglishMeanings = text("EnglishMeanings");
    // The six columns fill Factors[0] to Factors[5] in this order; an empty slot gets empty
    // meanings.
    static const char *const slotColumns[6] = {"Prefix", "Prefix_", "Root", "Root_", "Suffix_", "Suffix"};
    for (int i = 0; i < 6; ++i) {
        rich.Factors[i].Factor = text(slotColumns[i]);
        LookupMorphemeMeanings(rich.Factors[i].Factor, rich.Factors[i].ShortMeaning, rich.Factors[i].Hint);
    }
    const bool englishForm = EnglishOnly || !HasChineseFonts;
    // Gives back the label's own font, which an earlier long meaning may have left drawn smaller.
    Meanings_Lab->setFont(LabelFont(Meanings_Lab));
    ShowRichWord(RichWord_Lab, Root1ShortMeanings_Lab, Root2ShortMeanings_Lab, Meanings_Lab, rich,
                 RichWordFormat, englishForm);
}

QString TMain_Frm::GetCurrentWord()
{
    // Returns an empty string with no data module, a closed query or no current row.
    SqlDataSet *q = Word_DM ? Word_DM->Word_Q : nullptr;
    if (!q || !q->isActive() || q->recNo() < 1)
        return QString();
    return q->asString(QStringLiteral("Word")).trimmed();
}

void TMain_Frm::LookupMorphemeMeanings(const QString &Morpheme, QString &ShortMeaning, QString &LongMeaning)
{
    ShortMeaning.clear();
    LongMeaning.clear();
    QString L, W;
    const QString m = Morpheme;
    if (m.isEmpty())
        return;
    const bool nativeForm = !EnglishOnly && HasChineseFonts;
    // Single quotes are doubled because the morpheme is pasted into the SQL text.
    const QString quoted = QString(m).replace(QLatin1Char('\''), QStringLiteral("''"));
    SqlDataSet *q = Word_DM->InnerQuery_Q;

    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("Select F.Factor,G.FactorString,G.EnglishMeanings,G.NativeMeanings  from "
                             "WordFactor F, FactorGroup G where G.Class='R' and F.GroupID=G.GroupID and "
                             "F.Factor='") +
              quoted + QStringLiteral("'"));
    q->open();
    bool firstRow = true;
    q->first();
    // Each root group adds one line to L and one part to ShortMeaning; for example "to carry" and
    // "bear" give "to carry; bear" in the English form.
    while (!q->eof()) {
        if (!firstRow) {
            L += QLatin1Char('\r');
            ShortMeaning += QStringLiteral("; ");
        }
        firstRow = false;
        const QString N = q->asString(QStringLiteral("NativeMeanings")).trimmed();
        const QString E = q->asString(QStringLiteral("EnglishMeanings")).trimmed();
        const QString F = q->asString(QStringLiteral("FactorString")).trimmed();
        if (nativeForm) {
            if (!E.isEmpty() || !N.isEmpty()) {
                L += F + QStringLiteral(" = ") + E + QStringLiteral(" [ ") + N + QStringLiteral(" ]");
                ShortMeaning += N;
            }
        } else if (!E.isEmpty()) {
            L += F + QStringLiteral(" = ") + E;
            ShortMeaning += E;
        }
        q->next();
    }
    q->close();

    q->clearSql();
    q->addSql(QStringLiteral("Select Word,EnglishMeanings, NativeMeanings From Words where Word='") + quoted +
              QStringLiteral("'"));
    q->open();
    if (!q->isEmpty()) {
        q->first();
        const QString E = q->asString(QStringLiteral("EnglishMeanings")).trimmed();
        const QString N = q->asString(QStringLiteral("NativeMeanings")).trimmed();
        // When the morpheme is also a word, W carries that word's meaning in the chosen language,
        // cleared when the meaning is empty.
        W = m + QStringLiteral(": ") + (nativeForm ? N : E);
        if (W == m + QStringLiteral(": "))
            W.clear();
    }
    // Fallbacks in order: the root meanings, then the word's meaning, then the bare morpheme.
    if (ShortMeaning.isEmpty())
        ShortMeaning = W;
    if (ShortMeaning.isEmpty())
        ShortMeaning = m;
    LongMeaning = L;
    // The word's meaning follows the root lines after a blank line.
    if (!W.isEmpty())
        LongMeaning = L.isEmpty() ? W : L + QStringLiteral("\r\r") + W;
}

void TMain_Frm::ShowWordDetails()
{
    SqlDataSet *q = Word_DM->Word_Q;
    if (!q->isActive() || q->recNo() < 1)
        return;
    // The English path turns the meanings and examples to ASCII and rebuilds the test items
    // through the data module instead of showing the stored text.
    if (EnglishOnly || BasicParams.IsInternationalEdition || !HasChineseFonts) {
        EnglishMeanings_Memo->setPlainText(QString::fromLatin1(StripNonAscii(q->asString(QStringLiteral("EnglishMeanings")))));
        ExampleItems_Memo->setPlainText(QString::fromLatin1(StripNonAscii(q->asString(QStringLiteral("ExampleItems")))));
        QString items;
        Word_DM->GetTestItemsText(q->fieldByName(QStringLiteral("TestItems")), items, true);
        TestItems_Memo->setPlainText(items);
    } else {
        EnglishMeanings_Memo->setPlainText(q->asString(QStringLiteral("EnglishMeanings")));
        ExampleItems_Memo->setPlainText(q->asString(QStringLiteral("ExampleItems")));
        TestItems_Memo->setPlainText(q->asString(QStringLiteral("TestItems")));
    }
}

QString TMain_Frm::PositionText(int Pos, int Total, int Counter)
{
    // A position of -1 forces the empty form, for example "0:0  Counter: 3".
    if (Pos == -1)
        Total = 0;
    if (Total <= 0)
        return QStringLiteral("0:0  Counter: ") + QString::number(Counter);
    // The ratio is held in single precision (7/10 reads 69.99), the percentage computed from it
    // in double and written with up to 15 significant digits, then cut to five characters.
    const float p = float(Pos) / float(Total);
    // For example Pos 7 and Total 10 give 69.9999988079071, cut to "7/10 = 69.99%"; 1 of 2 gives
    // "1/2 = 50%".
    QString percent = QString::number(double(p) * 100.0, 'g', 15);
    // The locale's decimal point is put in before the cut, so the five characters count it.
    percent.replace(QLatin1Char('.'), QLocale().decimalPoint());
    percent = percent.left(5);
    return QString::number(Pos) + QLatin1Char('/') + QString::number(Total) + QStringLiteral(" = ") + percent +
           QStringLiteral("%\r") + QStringLiteral("Counter: ") + QString::number(Counter);
}

void TMain_Frm::ShowWordPosition(int Pos, int Total)
{
    if (Pos < 0 || Total < 0) {
        SqlDataSet *ds = WordDataSet();
        if (ds && ds->isActive()) {
            Pos = ds->recNo();
            Total = WordCount;
        } else {
            Pos = 0;
            Total = 0;
        }
    }
    QString text = PositionText(Pos, Total, ShowCounter);
    // The label breaks lines at LF, while PositionText joins them with CR.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    WordIndex_Lab->setText(text);
}

void TMain_Frm::UpdatePhoneticSymbol()
{
    SqlDataSet *ds = WordDataSet();
    const bool open = ds && ds->isActive();
    if (open) {
        PhoneticSymbol_Lab->setText(ds->fieldIndex(QStringLiteral("PhoneticSymbol")) >= 0
                                        ? ds->asString(QStringLiteral("PhoneticSymbol")).trimmed()
                                        : QString());
        PhoneticSymbol_Lab->adjustSize();
        // Centres the symbol in the card and sets each bracket 2 pixels outside it.
        const int left = (MarkupWord_Pnl->width() - PhoneticSymbol_Lab->width()) / 2;
        PhoneticSymbol_Lab->move(left, PhoneticSymbol_Lab->y());
        LeftBracket_Lab->move(left - LeftBracket_Lab->width() - 2, LeftBracket_Lab->y());
        RightBracket_Lab->move(left + PhoneticSymbol_Lab->width() + 2, RightBracket_Lab->y());
    }
    // The symbol is hidden whenever no data set is open, even with the option on.
    const bool visible = BasicParams.ShowPhoneticSymbol && open;
    PhoneticSymbol_Lab->setVisible(visible);
    LeftBracket_Lab->setVisible(visible);
    RightBracket_Lab->setVisible(visible);
}

void TMain_Frm::SetPhoneticSymbolVisible(bool Visible)
{
    // The option is stored as asked even when the labels stay hidden because Word_Q is closed.
    const bool visible = Visible && Word_DM && Word_DM->Word_Q->isActive();
    PhoneticSymbol_Lab->setVisible(visible);
    LeftBracket_Lab->setVisible(visible);
    RightBracket_Lab->setVisible(visible);
    BasicParams.ShowPhoneticSymbol = Visible;
}

void TMain_Frm::ClearWordDisplay()
{
    RichWord_Lab->setText(QString());
    Meanings_Lab->setText(QString());
    Root1ShortMeanings_Lab->setText(QString());
    Root2ShortMeanings_Lab->setText(QString());
}

void TMain_Frm::FitMarkupLabel()
{
    RichWord_Lab->setGeometry(0, 0, MarkupWord_Pnl->width(), RichWord_Lab->height());
}

void TMain_Frm::MarkupWord_PnlResize()
{
    FitMarkupLabel();
    // An unchanged height, or none remembered yet, redraws the word; any other height scales what
    // is drawn.
    if (MarkupWord_Pnl->height() == LastWordPanelHeight || LastWordPanelHeight == 0) {
        UpdatePhoneticSymbol();
        ShowCurrentWord();
    } else {
        ScaleWordPanel();
        // The word stays as drawn, but the meaning must still end inside the resized card.
        if (!Meanings_Lab->text().isEmpty()) {
            Meanings_Lab->setFont(LabelFont(Meanings_Lab));
            LayOutMeanings(Meanings_Lab, RichWord_Lab->x(), RichWord_Lab->width());
        }
    }
    UpdateWordLevelFrame(QString());
    // Runs after ScaleWordPanel has read LastWordPanelHeight.
    RememberPanelSizes();
}

void TMain_Frm::ScaleWordPanel()
{
    if (LastWordPanelHeight == 0)
        return;
    // For example a panel grown from 200 to 300 gives 1.5, and a label at y 45 moves to 68 (67.5
    // rounded half to even).
    const float r = float(MarkupWord_Pnl->height()) / float(LastWordPanelHeight);
    for (QLabel *l : {PhoneticSymbol_Lab, LeftBracket_Lab, RightBracket_Lab})
        l->move(l->x(), RoundHalfEven(double(l->y()) * double(r)));
    const int newHeight = RoundHalfEven(double(RichWord_Lab->height()) * double(r));
    RichWord_Lab->resize(RichWord_Lab->width(), newHeight);
    const int h = MeasureTextHeight(BasicParams.WordFont.Name, BasicParams.WordFont.Size);
    // The top margin centres text of the measured height, never below 5: a height of 90 with text
    // 50 high gives 20, with text 85 high gives 5.
    RichWord_Lab->setMarginTop(std::max(5, (newHeight - h) / 2));
    for (QLabel *l : {Meanings_Lab, Root1ShortMeanings_Lab, Root2ShortMeanings_Lab})
        l->move(l->x(), RoundHalfEven(double(l->y()) * double(r)));
}
