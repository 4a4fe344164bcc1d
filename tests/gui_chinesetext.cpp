// Chinese meanings on a machine set up by the project's scripts: the fonts really installed (no
// stand-in list) make the native side of the program work, and its Chinese text draws in glyphs
// of an installed font rather than as boxes.

#include "WindowFixture.h"

#include "SystemInfo.h"
#include "uMain.h"

#include <QGlyphRun>
#include <QTextLayout>

namespace
{

QString chineseCharacters(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            out += c;
    }
    return out;
}

// Glyph 0 is the font's "missing character" box; fallback fonts take part as when drawing.
bool drawsInRealGlyphs(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        for (quint32 index : run.glyphIndexes()) {
            if (index == 0)
                return false;
            ++glyphs;
        }
    }
    return glyphs > 0;
}

class ChineseText : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        platform::setInstalledFontFamiliesOverride(std::nullopt);
    }
};

} // namespace

TEST_F(ChineseText, InstalledFontShowsTheNativeMeaningOnTheCardAndInTheMemoryHelp)
{
    writeSettings(QStringLiteral("[Run]\nRunTimes=3\nUseNativeDefinition=1\n"));
    start();
    ASSERT_TRUE(win->HasChineseFonts)
        << "no installed font family holds \"GB\", \"宋体\" or \"黑体\": "
        << platform::installedFontFamilies().join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(win->UseNativeDefinition_Chk->isChecked());

    jumpTo(QStringLiteral("abduct"));
    ASSERT_EQ(win->GetCurrentWord(), QStringLiteral("abduct"));
    const QString meaning = chineseCharacters(win->Meanings_Lab->text());
    EXPECT_TRUE(meaning.contains(QStringLiteral("绑架"))) << win->Meanings_Lab->text().toStdString();
    EXPECT_TRUE(drawsInRealGlyphs(meaning, win->Meanings_Lab->font()));

    const QString memory = chineseCharacters(win->MemoryHelp_DBMemo->toPlainText());
    EXPECT_TRUE(memory.contains(QStringLiteral("离开")));
    EXPECT_TRUE(drawsInRealGlyphs(memory, win->MemoryHelp_DBMemo->font()));
}
