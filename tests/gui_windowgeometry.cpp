#include "WindowFixture.h"

#include "QtPrinters.h"
#include "uHandleIni.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <ostream>

// Where the window stands and how big it is: dragging it by a side panel, its outer size at
// start and exit, and every control of its pages within reach on a small screen.

static void PrintTo(const QSize &size, std::ostream *os)
{
    *os << size.width() << 'x' << size.height();
}

class WindowGeometryTest : public WindowFixture
{
protected:
    void startShown(const QString &settings)
    {
        writeSettings(settings);
        start();
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Press on the source at its local point, move the pointer by the travel in three steps,
    // release. The pointer's places are on the screen: the window moves under it meanwhile.
    void drag(QWidget *source, Qt::MouseButton button, QPoint at, QPoint travel)
    {
        const QPoint start = source->mapToGlobal(at);
        QTest::mousePress(source, button, {}, at);
        for (int step = 1; step <= 3; ++step)
            QTest::mouseMove(source, source->mapFromGlobal(start + travel * step / 3));
        QTest::mouseRelease(source, button, {}, source->mapFromGlobal(start + travel));
    }

    QSize storedSize() const
    {
        TBasicParams params;
        LoadBasicParams(params);
        return {params.Width, params.Height};
    }
};

// --- dragging the window by a side panel

TEST_F(WindowGeometryTest, DragMovesTheWindowByThePointersTravelWhateverCameBefore)
{
    startShown(QStringLiteral("[Run]\nRunTimes=4\nShowTipAtStartUp=0\n"));
    struct Step {
        const char *name;
        QWidget *source;
        Qt::MouseButton button;
        QPoint at;
        QPoint travel;
    };
    const Step steps[] = {
        {"right on the left panel", win->WordNav_Pnl, Qt::RightButton, {40, 20}, {40, 40}},
        {"then left on the right panel", win->WordSet_Pnl, Qt::LeftButton, {100, 4}, {-30, 25}},
        {"then middle on the left panel", win->WordNav_Pnl, Qt::MiddleButton, {8, 150}, {15, -35}},
        {"then left on the left panel from elsewhere", win->WordNav_Pnl, Qt::LeftButton, {90, 60},
         {40, 40}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        const QPoint before = win->pos();
        drag(s.source, s.button, s.at, s.travel);
        EXPECT_EQ(win->pos() - before, s.travel);
        // Afterwards the pointer moves on with no button down: the window stays.
        QTest::mouseMove(s.source, s.source->mapFromGlobal(QCursor::pos() + QPoint(30, 30)));
        EXPECT_EQ(win->pos() - before, s.travel);
    }

    // The first drag after the caption bar was hidden.
    QTest::mouseClick(win->ShowTitle_Chk, Qt::LeftButton);
    settle();
    ASSERT_TRUE(win->windowFlags() & Qt::FramelessWindowHint);
    QPoint before = win->pos();
    drag(win->WordNav_Pnl, Qt::LeftButton, {60, 100}, {40, 40});
    EXPECT_EQ(win->pos() - before, QPoint(40, 40));

    // A window made anew may be placed elsewhere than Qt last heard; the press's screen point
    // tells where it really is, and the drag moves it on from there.
    const QPoint elsewhere(145, 155);
    const QPoint at(60, 100);
    const QRect real = win->geometry().translated(elsewhere);
    const QPoint pressed = win->WordNav_Pnl->mapToGlobal(at) + elsewhere;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(pressed), Qt::LeftButton,
                      Qt::LeftButton, {});
    QCoreApplication::sendEvent(win->WordNav_Pnl, &press);
    QTest::mouseMove(win->WordNav_Pnl, win->WordNav_Pnl->mapFromGlobal(pressed + QPoint(40, 40)));
    QTest::mouseRelease(win->WordNav_Pnl, Qt::LeftButton, {},
                        win->WordNav_Pnl->mapFromGlobal(pressed + QPoint(40, 40)));
    EXPECT_EQ(win->geometry(), real.translated(40, 40));

    // A drag whose release went to another window (a grab, a popup) lends nothing to the next
    // press: the window moves by that drag's travel only.
    QTest::mousePress(win->WordSet_Pnl, Qt::RightButton, {}, {100, 4});
    QTest::mouseMove(win->WordSet_Pnl, {110, 14});
    before = win->pos();
    drag(win->WordSet_Pnl, Qt::RightButton, {20, 150}, {-25, 10});
    EXPECT_EQ(win->pos() - before, QPoint(-25, 10));
}

// --- outer size

TEST_F(WindowGeometryTest, StartSizesAreTheOuterSizeFrameIncluded)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char *name;
        QString settings;
        QSize outer;
    };
    const Case cases[] = {
        {"first run on a 1024 screen", QStringLiteral("[Run]\nShowTipAtStartUp=0\n"), {736, 497}},
        {"stored size", QStringLiteral("[Run]\nRunTimes=4\nShowTipAtStartUp=0\n[FormParam]\nWidth=700\nHeight=450\n"),
         {700, 450}},
        {"stored size larger than the screen",
         QStringLiteral("[Run]\nRunTimes=4\nShowTipAtStartUp=0\n[FormParam]\nWidth=3000\nHeight=2000\n"),
         area.size()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The screen the window fits itself to is the real one when it is 1024 wide or wider.
        screen = c.outer == area.size() ? area.size() : QSize(1024, 768);
        startShown(c.settings);
        ASSERT_NE(win->frameGeometry().size(), win->size()) << "the platform gives no frame";
        EXPECT_EQ(win->frameGeometry().size(), c.outer);
        if (c.outer == area.size()) {
            EXPECT_TRUE(area.contains(win->frameGeometry())) << win->frameGeometry().y();
        }
        stop();
    }
}

TEST_F(WindowGeometryTest, OuterSizeRoundTripsThroughExitAndStart)
{
    startShown(QStringLiteral("[Run]\nRunTimes=4\nShowTipAtStartUp=0\n"));
    win->resize(780, 520);
    settle();
    const QSize outer = win->frameGeometry().size();
    ASSERT_NE(outer, win->size()) << "the platform gives no frame";
    stop();
    EXPECT_EQ(storedSize(), outer);

    start();
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    settle();
    EXPECT_EQ(win->frameGeometry().size(), outer);
    EXPECT_EQ(win->size(), QSize(780, 520));
}

// --- every control within reach

namespace
{
// The widget lies wholly inside each of its parents up to the window: nothing of it is cut off.
bool WhollyShown(QWidget *w)
{
    if (!w->isVisible())
        return false;
    QRect r = w->rect();
    for (QWidget *child = w; !child->isWindow(); child = child->parentWidget()) {
        r.translate(child->pos());
        if (!child->parentWidget()->rect().contains(r))
            return false;
    }
    return true;
}

QScrollArea *ScrollAreaOf(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p))
            return area;
    return nullptr;
}
} // namespace

TEST_F(WindowGeometryTest, EveryControlOfThePagesCanBeReachedOnA1024Screen)
{
    screen = QSize(1024, 768);
    startShown(QStringLiteral("[Run]\nShowTipAtStartUp=0\n"));
    ASSERT_EQ(win->frameGeometry().size(), QSize(736, 497));
    const std::pair<QWidget *, std::vector<QWidget *>> pages[] = {
        {win->Property_TS,
         {win->CET4_DBChk, win->GreTestCount_DBText, win->LearnLevel_Grp, win->LearnLevelC_Rb,
          win->ExampleItems_Memo, win->SynonymWords_DBMemo}},
        {win->Edit_TS, {win->UserList4_Chk, win->Suffix_DBEdit, win->EnglishMeanings_DBEdit}},
        {win->Search_TS, {win->SearchCET4_DBChk, win->SearchGMAT_DBChk}},
        {win->Config_TS,
         {win->WordRootTextColor_Btn, win->PhoneticBracketFont_Btn, win->RootFont_Btn,
          win->ImportList_Btn, win->TestItemsInProperty_Chk}},
        {win->About_TS, {win->About_EMail_Lab, win->Tipoftoday_Lab}},
    };
    QTabBar *tabs = win->Word_PC->tabBar();
    // The client area of the first-run size, then with a window manager's taller caption.
    for (int lessHeight : {0, 21}) {
        win->resize(win->width(), win->height() - lessHeight);
        settle();
        for (const auto &[page, controls] : pages) {
            const int index = win->Word_PC->indexOf(page);
            SCOPED_TRACE(win->Word_PC->tabText(index).toStdString() + " at " +
                         std::to_string(win->height()));
            // The tab as the learner reaches it: the tab bar's arrows bring it into view.
            const auto arrows = tabs->findChildren<QToolButton *>();
            for (int i = 0; i < 20 && !tabs->rect().contains(tabs->tabRect(index)); ++i) {
                QToolButton *arrow = tabs->tabRect(index).x() < 0 ? arrows.value(0) : arrows.value(1);
                ASSERT_TRUE(arrow);
                QTest::mouseClick(arrow, Qt::LeftButton);
            }
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
            ASSERT_EQ(win->Word_PC->currentWidget(), page);
            settle();
            for (QWidget *control : controls) {
                SCOPED_TRACE(control->objectName().toStdString());
                // Scrolled to as the learner would, the whole control in view (a memo's own
                // ensureWidgetVisible would only bring its text cursor).
                if (QScrollArea *area = ScrollAreaOf(control)) {
                    const QRect r(control->mapTo(area->widget(), QPoint(0, 0)), control->size());
                    area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1,
                                        r.height() / 2 + 1);
                }
                EXPECT_TRUE(WhollyShown(control));
            }
        }
    }
}

TEST_F(WindowGeometryTest, PagesDoNotScrollAt1280)
{
    startShown(QStringLiteral("[Run]\nShowTipAtStartUp=0\n"));
    ASSERT_EQ(win->frameGeometry().size(), QSize(904, 614));
    for (int index = 0; index < win->Word_PC->count(); ++index) {
        win->Word_PC->setCurrentIndex(index);
        settle();
        for (QScrollArea *area : win->Word_PC->widget(index)->findChildren<QScrollArea *>()) {
            if (!area->widgetResizable())
                continue; // a grid or memo, which scrolls its own contents
            SCOPED_TRACE(area->objectName().toStdString());
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
            EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        }
    }
    // The form's places of the detail memos.
    EXPECT_EQ(win->SynonymWords_DBMemo->pos(), QPoint(89, 286));
    EXPECT_EQ(win->Example_Panel->mapTo(win->Property_TS, QPoint(0, 0)), QPoint(200, 0));
}
