/*
 * Applies the card's display options: fonts, colours, which parts are visible, and where the test
 * items sit. Each label's font, colour and charset are kept in maps beside the widget, so dialogs
 * can be seeded with values the label itself does not hold; SetLabelFont writes all three and the
 * palette together. The setters for the word, meaning, root and phonetic fonts change the labels,
 * move the labels below them by the change in height, and store the choice in BasicParams. The
 * click handlers seed a font or colour dialog from the current state, call a setter on OK, then
 * redraw with ShowCurrentWord. ApplyFontAndColorSettings replays saved settings through the same
 * paths.
 */
#include "uMain.h"

#include "SqlDataSet.h"
#include "uTools.h"

#include <QFontMetrics>
#include <QTableView>

// ------------------------------------------------------------------------------------------------
// Display options

TColor TMain_Frm::LabelColor(const QLabel *label) const
{
    // A label never given a colour reports clWindowText.
    return FLabelColors.value(label, clWindowText);
}

QFont TMain_Frm::LabelFont(const QLabel *label) const
{
    // A label never set through SetLabelFont reports its current widget font.
    return FLabelFonts.value(label, label->font());
}

void TMain_Frm::SetLabelFont(QLabel *label, const QFont &font, TColor color, quint8 charset)
{
    label->setFont(font);
    FLabelFonts.insert(label, font);
    FLabelColors.insert(label, color);
    // The charset is kept only in this map, and the font dialogs read it back from here.
    FLabelCharsets.insert(label, charset);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ToQColor(color));
    label->setPalette(pal);
    // Resizes to fit the new font, so height measurements taken afterwards, as in
    // SetWordMeaningsFont, see the new size.
    label->adjustSize();
}

void TMain_Frm::UppercaseWord_ChkClick()
{
    const bool state = UppercaseWord_Chk->isChecked();
    // The format is changed before the redraw so ShowCurrentWord draws with it; the stored setting
    // follows.
    RichWordFormat.UppercaseWord = state;
    ShowCurrentWord();
    BasicParams.UppercaseWord = state;
}

void TMain_Frm::UseNativeDefinition_ChkClick()
{
    // The box unchecked means English only. The card is redrawn only when a set is open.
    SetEnglishOnlyMode(!UseNativeDefinition_Chk->isChecked());
    SqlDataSet *ds = WordDataSet();
    if (ds && ds->isActive())
        ShowCurrentWord();
}

void TMain_Frm::ShowPhoneticSymbol_ChkClick() { SetPhoneticSymbolVisible(ShowPhoneticSymbol_Chk->isChecked()); }

void TMain_Frm::ShowRootDot_ChkClick()
{
    const bool state = ShowRootDot_Chk->isChecked();
    RichWordFormat.ShowRootDot = state;
    ShowCurrentWord();
    BasicParams.ShowRootDot = state;
}

void TMain_Frm::ShowWordMeanings_ChkClick()
{
    const bool state = ShowWordMeanings_Chk->isChecked();
    Meanings_Lab->setVisible(state);
    BasicParams.ShowWordMeanings = state;
}

void TMain_Frm::ShowRootMeanings_ChkClick()
{
    const bool state = ShowRootMeanings_Chk->isChecked();
    Root1ShortMeanings_Lab->setVisible(state);
    Root2ShortMeanings_Lab->setVisible(state);
    BasicParams.ShowRootMeanings = state;
}

void TMain_Frm::TestItemsInProperty_ChkClick() { PlaceTestItems(TestItemsInProperty_Chk->isChecked()); }

void TMain_Frm::WordBackgroundColor_BtnClick()
{
    // The dialog starts from the card's colour; Cancel changes nothing.
    ColorDialog.Color = FCardColor;
    if (ColorDialog.Execute(this))
        SetWordBackgroundColor(ColorDialog.Color);
}

void TMain_Frm::WordRootTextColor_BtnClick()
{
    // Seeded from the root slot; SetRootTextColor writes the colour to both root slots.
    ColorDialog.Color = RichWordFormat.Colors[RootSlot];
    if (ColorDialog.Execute(this)) {
        SetRootTextColor(ColorDialog.Color);
        ShowCurrentWord();
    }
}

void TMain_Frm::WordFont_BtnClick()
{
    // Charset and style from the setting: the word is drawn bold whatever its style, and OK
    // without a change must store the font as it was.
    FontDialog.Font = FontParamToQFont(BasicParams.WordFont);
    FontDialog.Charset = BasicParams.WordFont.Charset;
    // Family and size come from the format in use, which SetWordFont keeps in step with the saved
    // font.
    FontDialog.Font.setFamily(RichWordFormat.EnglishFontName);
    FontDialog.Font.setPointSize(RichWordFormat.FontSize);
    // The prefix slot gives the word colour, since SetWordFont writes one colour to all four affix
    // slots.
    FontDialog.Color = RichWordFormat.Colors[PrefixSlot];
    if (FontDialog.Execute(this)) {
        SetWordFont(FontDialog.Font, FontDialog.Color, FontDialog.Charset);
        ShowCurrentWord();
    }
}

void TMain_Frm::PhoneticSymbolFont_BtnClick()
{
    const QFont labelFont = PhoneticSymbol_Lab->font();
    // A label never set reports charset 0.
    FontDialog.Charset = FLabelCharsets.value(PhoneticSymbol_Lab, 0);
    FontDialog.Font = labelFont;
    FontDialog.Color = LabelColor(PhoneticSymbol_Lab);
    if (FontDialog.Execute(this)) {
        // Only size, colour and style may change: the symbol needs its phonetic face.
        FontDialog.Charset = FLabelCharsets.value(PhoneticSymbol_Lab, 0);
        // The family is put back after the dialog, whatever was picked in it.
        FontDialog.Font.setFamily(labelFont.family());
        SetPhoneticSymbolFont(FontDialog.Font, FontDialog.Color, FontDialog.Charset);
    }
}

void TMain_Frm::PhoneticBracketFont_BtnClick()
{
    FontDialog.Font = LeftBracket_Lab->font();
    FontDialog.Charset = FLabelCharsets.value(LeftBracket_Lab, 0);
    FontDialog.Color = LabelColor(LeftBracket_Lab);
    if (FontDialog.Execute(this))
        SetPhoneticBracketFont(FontDialog.Font, FontDialog.Color, FontDialog.Charset);
}

void TMain_Frm::MeaningsFont_BtnClick()
{
    FontDialog.Font = LabelFont(Meanings_Lab);
    FontDialog.Color = LabelColor(Meanings_Lab);
    // Meaning and root labels default to charset 1, where the phonetic labels default to 0.
    FontDialog.Charset = FLabelCharsets.value(Meanings_Lab, 1);
    if (FontDialog.Execute(this)) {
        SetWordMeaningsFont(FontDialog.Font, FontDialog.Color, FontDialog.Charset);
        ShowCurrentWord();
    }
}

void TMain_Frm::RootFont_BtnClick()
{
    FontDialog.Font = Root1ShortMeanings_Lab->font();
    FontDialog.Color = LabelColor(Root1ShortMeanings_Lab);
    FontDialog.Charset = FLabelCharsets.value(Root1ShortMeanings_Lab, 1);
    if (FontDialog.Execute(this)) {
        SetRootMeaningsFont(FontDialog.Font, FontDialog.Color, FontDialog.Charset);
        ShowCurrentWord();
    }
}

// Entering the Config page puts focus on the filter checkbox.
void TMain_Frm::Config_TSEnter() { Filter_Chk->setFocus(); }

void TMain_Frm::SetEnglishOnlyMode(bool E)
{
    EnglishOnly = E;
    // EnglishOnly and UseNativeDefinition are always kept opposite.
    BasicParams.UseNativeDefinition = !E;
    // English-only mode moves the English and example memos up by MemoShift and hides the memory
    // help; the other mode moves them down and shows it.
    ShiftDefinitionMemos(E ? -MemoShift : MemoShift);
    // N: native meanings are shown only outside English-only mode and when Chinese fonts are
    // present.
    const bool N = !E && HasChineseFonts;
    for (QWidget *w : {static_cast<QWidget *>(MemoryHelp_DBEdit), static_cast<QWidget *>(MemoryHelp4Edit_Lab),
                       static_cast<QWidget *>(NativeMeanings_Lab), static_cast<QWidget *>(NativeMeanings_DBEdit)})
        w->setVisible(!E);
    for (QTableView *grid : {Root_DBGrid, RootWord_DBGrid, SearchWord_DBGrid, SameRootWord_DBGRID})
        grid->setColumnHidden(1, !N);
    QFont f = LabelFont(Meanings_Lab);
    // The size always comes from the saved meanings font, not from the label.
    f.setPointSize(BasicParams.WordMeaningsFont.Size);
    if (!N) {
        // Without native meanings, the export pattern is reset to word and English definition, and
        // the meaning label is drawn plain before the details are redrawn.
        ExportPattern_Memo->setPlainText(QStringLiteral("Word  EnglishDefinition"));
        f.setBold(false);
        f.setItalic(false);
        f.setUnderline(false);
        f.setStrikeOut(false);
        SetLabelFont(Meanings_Lab, f, LabelColor(Meanings_Lab), FLabelCharsets.value(Meanings_Lab, 1));
        ShowWordDetails();
    } else {
        // With native meanings, the meaning label is drawn bold.
        f.setBold(true);
        SetLabelFont(Meanings_Lab, f, LabelColor(Meanings_Lab), FLabelCharsets.value(Meanings_Lab, 1));
    }
}

void TMain_Frm::ShiftDefinitionMemos(int Shift)
{
    // A positive Shift shows the memory help, and zero or a negative Shift hides it.
    MemoryHelp_Lab->setVisible(Shift > 0);
    MemoryHelp_DBMemo->setVisible(Shift > 0);
    for (QWidget *w : {static_cast<QWidget *>(EnglishMeanings_lab), static_cast<QWidget *>(EnglishMeanings_Memo),
                       static_cast<QWidget *>(Example_lab), static_cast<QWidget *>(ExampleItems_Memo)})
        w->move(w->x(), w->y() + Shift);
}

void TMain_Frm::SetWordBackgroundColor(TColor Color)
{
    // FCardColor is kept so the colour dialog starts from it.
    FCardColor = Color;
    QPalette pal = MarkupWord_Pnl->palette();
    pal.setColor(QPalette::Window, ToQColor(Color));
    MarkupWord_Pnl->setPalette(pal);
    BasicParams.WordBackgroundColor = Color;
}

void TMain_Frm::SetRootTextColor(TColor Color)
{
    RichWordFormat.Colors[RootSlot] = Color;
    RichWordFormat.Colors[Root_Slot] = Color;
    BasicParams.WordRootTextColor = Color;
}

void TMain_Frm::SetWordFont(const QFont &Font, TColor Color, quint8 Charset)
{
    // d is the old line height minus the new one, and it must be measured before RichWordFormat is
    // overwritten below. For example, an old height of 30 and a new one of 36 give d = -6: the
    // three labels move down 6 and RichWord_Lab grows by 6.
    const int d = MeasureTextHeight(RichWordFormat.EnglishFontName, RichWordFormat.FontSize) -
                  MeasureTextHeight(Font.family(), Font.pointSize());
    for (QLabel *l : {Root1ShortMeanings_Lab, Root2ShortMeanings_Lab, Meanings_Lab})
        l->move(l->x(), l->y() - d);
    RichWord_Lab->resize(RichWord_Lab->width(), RichWord_Lab->height() - d);
    RichWordFormat.EnglishFontName = Font.family();
    RichWordFormat.FontSize = Font.pointSize();
    // Only the four affix slots take the colour; the root slots keep their own.
    for (int slot : {PrefixSlot, Prefix_Slot, Suffix_Slot, SuffixSlot})
        RichWordFormat.Colors[slot] = Color;
    BasicParams.WordFont = FontToFontParam(Font, Color, Charset);
}

void TMain_Frm::SetWordMeaningsFont(const QFont &Font, TColor Color, quint8 Charset)
{
    // Measured in the learner's font: the card may show a long meaning smaller.
    Meanings_Lab->setFont(LabelFont(Meanings_Lab));
    Meanings_Lab->adjustSize();
    // h is the label's height in the old font, taken before the new font is set.
    const int h = Meanings_Lab->height();
    SetLabelFont(Meanings_Lab, Font, Color, Charset);
    // An empty label would size to nothing, so it is given one line of the new font to make d
    // reflect the font change.
    if (Meanings_Lab->text().isEmpty())
        Meanings_Lab->resize(Meanings_Lab->width(), QFontMetrics(Font).height());
    // The root labels below follow the height change. For example, h 20 becoming 28 moves them
    // down 8.
    const int d = Meanings_Lab->height() - h;
    for (QLabel *l : {Root1ShortMeanings_Lab, Root2ShortMeanings_Lab})
        l->move(l->x(), l->y() + d);
    BasicParams.WordMeaningsFont = FontToFontParam(Font, Color, Charset);
}

void TMain_Frm::SetRootMeaningsFont(const QFont &Font, TColor Color, quint8 Charset)
{
    for (QLabel *l : {Root1ShortMeanings_Lab, Root2ShortMeanings_Lab}) {
        SetLabelFont(l, Font, Color, Charset);
    }
    BasicParams.RootMeaningsFont = FontToFontParam(Font, Color, Charset);
}

void TMain_Frm::SetPhoneticSymbolFont(const QFont &Font, TColor Color, quint8 Charset)
{
    SetLabelFont(PhoneticSymbol_Lab, Font, Color, Charset);
    BasicParams.PhoneticSymbolFont = FontToFontParam(Font, Color, Charset);
}

void TMain_Frm::SetPhoneticBracketFont(const QFont &Font, TColor Color, quint8 Charset)
{
    for (QLabel *l : {LeftBracket_Lab, RightBracket_Lab}) {
        SetLabelFont(l, Font, Color, Charset);
    }
    BasicParams.PhoneticBracketFont = FontToFontParam(Font, Color, Charset);
}

int TMain_Frm::MeasureTextHeight(const QString &FontName, int Size)
{
    QFont f(FontName);
    // The size is clamped to at least 1, since Qt needs a positive point size.
    f.setPointSize(std::max(1, Size));
    // The height of one line of Latin letters in that face and size.
    return QFontMetrics(f).height();
}

void TMain_Frm::ApplyFontAndColorSettings(TBasicParams Params)
{
    // Colours go first; SetWordFont then moves the labels from the current word font to the saved
    // one.
    SetWordBackgroundColor(Params.WordBackgroundColor);
    SetRootTextColor(Params.WordRootTextColor);
    SetWordFont(FontParamToQFont(Params.WordFont), Params.WordFont.Color, Params.WordFont.Charset);
    SetWordMeaningsFont(FontParamToQFont(Params.WordMeaningsFont), Params.WordMeaningsFont.Color,
                        Params.WordMeaningsFont.Charset);
    SetRootMeaningsFont(FontParamToQFont(Params.RootMeaningsFont), Params.RootMeaningsFont.Color,
                        Params.RootMeaningsFont.Charset);
    // The bracket and symbol fonts are copied without their setters: the fields keep what was loaded.
    auto copyFont = [this](QLabel *label, const TFontParam &param) {
        SetLabelFont(label, FontParamToQFont(param), param.Color, param.Charset);
    };
    copyFont(LeftBracket_Lab, Params.PhoneticBracketFont);
    copyFont(RightBracket_Lab, Params.PhoneticBracketFont);
    copyFont(PhoneticSymbol_Lab, Params.PhoneticSymbolFont);
}

void TMain_Frm::PlaceTestItems(bool InProperty)
{
    // The label is shown only when the test items sit on the property panel.
    TestItems_Lab->setVisible(InProperty);
    // The memo starts 16 px below the synonyms memo.
    const int y = SynonymWords_DBMemo->y() + SynonymWords_DBMemo->height() + 16;
    if (InProperty) {
        TestItems_Lab->move(TestItems_Lab->x(), y);
        // The memo is reparented only when it is elsewhere, so repeated calls do not take it out
        // of a layout twice.
        if (TestItems_Memo->parentWidget() != Example_Panel) {
            TestItems_TS->layout()->removeWidget(TestItems_Memo);
            TestItems_Memo->setParent(Example_Panel);
        }
        // The memo takes the width of the synonyms memo and the rest of the panel's height less 16
        // px, clamped at 0.
        TestItems_Memo->setGeometry(SynonymWords_DBMemo->x(), y, SynonymWords_DBMemo->width(),
                                    std::max(0, Example_Panel->height() - y - 16));
        TestItems_Memo->show();
        // The test items page is hidden while its memo lives on the property panel.
        SetPageVisible(TestItems_TS, false);
    } else {
        SetPageVisible(TestItems_TS, true);
        if (TestItems_Memo->parentWidget() != TestItems_TS) {
            TestItems_Memo->setParent(TestItems_TS);
            // Back on the page, the memo rejoins the page's layout.
            TestItems_TS->layout()->addWidget(TestItems_Memo);
            TestItems_Memo->show();
        }
    }
    // Stored so the placement can be restored from the settings.
    BasicParams.ShowTestItemInProperty = InProperty;
}
