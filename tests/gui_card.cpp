#include "WindowFixture.h"

#include "SqlDataSet.h"
#include "uMain.h"
#include "uWordDM.h"

#include <QTest>

TEST_F(WindowFixture, Explore)
{
    writeSettings(QStringLiteral("[Run]\nRunTimes=3\nUseNativeDefinition=1\nShowPhoneticSymbol=1\n"));
    start();
    qDebug() << win->EnglishOnly << win->HasChineseFonts << win->WordIndex_Lab->text()
             << win->MarkupWord_Pnl->geometry() << win->LastWordPanelHeight << win->RichWord_Lab->geometry();
    jumpTo(QStringLiteral("circumspect"));
    qDebug() << win->ShowCounter << win->WordCount << win->WordIndex_Lab->text() << win->RichWord_Lab->text()
             << win->Meanings_Lab->text() << win->Root1ShortMeanings_Lab->text()
             << win->Root1ShortMeanings_Lab->toolTip() << win->PhoneticSymbol_Lab->text()
             << win->PhoneticSymbol_Lab->geometry() << win->LeftBracket_Lab->geometry()
             << win->RightBracket_Lab->geometry() << win->PhoneticSymbol_Lab->isVisibleTo(win.get())
             << win->MarkupWord_Pnl->geometry();
    qDebug() << win->ExampleItems_Memo->toPlainText() << win->TestItems_Memo->toPlainText();
    qDebug() << dbValue(QStringLiteral("select ShowCount from Words where Word='circumspect'"));
    QString s, l;
    win->LookupMorphemeMeanings(QStringLiteral("port"), s, l);
    qDebug() << s << l;
}
