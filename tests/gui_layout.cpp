/*
 * Checks how the learner reshapes the main window: the caption bar and compact mode, dragging the
 * window by its side panels, the middle splitter, moving and sizing the detail memos, font and
 * colour dialogs on memos and grids, the roots page at narrow widths, and help and About links.
 * Each test starts the window shown on a fixed word through startShown, then works it with QTest
 * clicks, keys and hand-built mouse events. Font and colour dialogs are answered by responders
 * that the tests install and TearDown clears. ShellRecorder catches what the window hands to the
 * desktop. PaintCounter shows whether a widget was repainted.
 */
#include "WindowFixture.h"

#include "CommonDialogs.h"
#include "QtPrinters.h"
#include "SystemInfo.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <optional>

// The learner shapes the window: caption bar, compact mode, memos, grids, help.
namespace
{

// Records what the window hands to the desktop's "open".
class ShellRecorder : public QObject
{
    Q_OBJECT
public:
    // Registers the recorder for the file, https and mailto schemes, so the desktop's open calls
    // arrive at the open slot, which is named here by string, and launch nothing.
    ShellRecorder()
    {
        for (const char *scheme : {"file", "https", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~ShellRecorder() override
    {
        // The handlers are removed again when the recorder dies, so a test's later opens go back
        // to the desktop.
        for (const char *scheme : {"file", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QStringList opened;
public slots:
    void open(const QUrl &url)
    {
        // Local files are recorded as paths, so tests can compare them with dir() plus a file
        // name; anything else is kept as the full URL text, such as a mailto: address.
        opened << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;
    // Returns false so the widget still paints; the filter only counts.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

class LayoutTest : public WindowFixture
{
protected:
    void startShown()
    {
        // ShowTipAtStartUp=0 keeps a startup tip from opening over the window; the window then
        // starts on "abduct".
        writeSettings(QStringLiteral("[Run]\nRunTimes=4\nShowTipAtStartUp=0\n"));
        start();
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
        jumpTo(QStringLiteral("abduct"));
    }
    void TearDown() override
    {
        FontDialog::setResponder({});
        ColorDialog::setResponder({});
        // Override cursors stack, so they are restored until none is left and a memo cursor from
        // one test cannot leak into the next.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        WindowFixture::TearDown();
    }
    void settle()
    {
        // Three passes of event processing let events posted by other events, such as a layout
        // after a resize, run before the checks.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    Qt::CursorShape screenCursor() const
    {
        // When there is no override cursor, the screen shows the default arrow.
        return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                              : Qt::ArrowCursor;
    }
};

// --- caption bar and compact mode

TEST_F(LayoutTest, CaptionCyclesKeepTheClientAreaWhereItIs)
{
    startShown();
    const QRect client = win->geometry();
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        // Hiding the caption makes the window frameless. Three on–off cycles must keep the window
        // visible with its geometry unchanged.
        QTest::mouseClick(win->ShowTitle_Chk, Qt::LeftButton);
        settle();
        EXPECT_TRUE(win->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(win->isVisible());
        EXPECT_EQ(win->geometry(), client);
        QTest::mouseClick(win->ShowTitle_Chk, Qt::LeftButton);
        settle();
        EXPECT_FALSE(win->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(win->geometry(), client);
    }
}

TEST_F(LayoutTest, ExtensionCyclesShrinkAndGrowByTheSameHeight)
{
    startShown();
    const int extended = win->height();
    const int pages = win->Word_PC->height();
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        // Unchecking Extension hides the pages and the middle splitter and shrinks the window by
        // their heights. LowerAreaHeight keeps the pages' height, so checking it again restores
        // the exact height.
        QTest::mouseClick(win->Extension_Chk, Qt::LeftButton);
        settle();
        EXPECT_TRUE(win->Splitter_Mid->isHidden());
        EXPECT_FALSE(win->Word_PC->isVisible());
        EXPECT_EQ(win->height(), extended - pages - win->Splitter_Mid->height());
        EXPECT_EQ(win->LowerAreaHeight, pages);
        QTest::mouseClick(win->Extension_Chk, Qt::LeftButton);
        settle();
        EXPECT_FALSE(win->Splitter_Mid->isHidden());
        EXPECT_EQ(win->height(), extended);
        EXPECT_EQ(win->Word_PC->height(), pages);
    }
}

TEST_F(LayoutTest, ExtensionAfterACompactStartGivesBackAUsablePage)
{
    // A window that starts compact at height 200 has no earlier page height to restore, yet
    // expanding it must still give a page taller than 300 pixels.
    writeSettings(QStringLiteral(
        "[Run]\nRunTimes=4\nShowTipAtStartUp=0\n[FormParam]\nWidth=904\nHeight=200\n"));
    start();
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    ASSERT_FALSE(win->Extension_Chk->isChecked());
    QTest::mouseClick(win->Extension_Chk, Qt::LeftButton);
    settle();
    EXPECT_GT(win->Word_PC->height(), 300);
}

// --- moving the window

TEST_F(LayoutTest, SidePanelsAndTheTopStripMoveTheWindow)
{
    startShown();
    struct Case {
        QWidget *source;
        Qt::MouseButton button;
        bool moves;
    };
    // Right-dragging the set panel and left-dragging the nav panel or the top strip move the
    // window by the mouse's offset; a right drag on the strip does not.
    const Case cases[] = {{win->WordSet_Pnl, Qt::RightButton, true},
                          {win->WordNav_Pnl, Qt::LeftButton, true},
                          {win->Splitter, Qt::LeftButton, true},
                          {win->Splitter, Qt::RightButton, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source->objectName().toStdString() +
                     (c.button == Qt::LeftButton ? " left" : " right"));
        const QPoint before = win->pos();
        // The press lands three pixels inside the source's right edge, two from its top.
        const QPoint at(c.source->width() - 3, 2);
        QTest::mousePress(c.source, c.button, {}, at);
        // The move event is built by hand so that it carries the held button in its buttons, which
        // a drag needs to be seen.
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(30, 20)),
                         QPointF(c.source->mapToGlobal(at + QPoint(30, 20))), Qt::NoButton,
                         c.button, {});
        QCoreApplication::sendEvent(c.source, &move);
        QTest::mouseRelease(c.source, c.button, {}, at + QPoint(30, 20));
        EXPECT_EQ(win->pos() - before, c.moves ? QPoint(30, 20) : QPoint(0, 0));
    }
    // A right press on a control of a side panel is that control's, not the window's.
    for (QWidget *control :
         {static_cast<QWidget *>(win->Extension_Chk), static_cast<QWidget *>(win->Help_Btn)}) {
        const QPoint before = win->pos();
        const QPoint at = control->rect().center();
        QTest::mousePress(control, Qt::RightButton, {}, at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(30, 20)),
                         QPointF(control->mapToGlobal(at + QPoint(30, 20))), Qt::NoButton,
                         Qt::RightButton, {});
        QCoreApplication::sendEvent(control, &move);
        QTest::mouseRelease(control, Qt::RightButton, {}, at + QPoint(30, 20));
        EXPECT_EQ(win->pos(), before) << control->objectName().toStdString();
    }
    // A point in the top strip counts as caption for moving the window; one in the middle splitter
    // does not.
    EXPECT_TRUE(win->IsCaptionPoint(win->Splitter->geometry().center()));
    EXPECT_FALSE(win->IsCaptionPoint(win->Splitter_Mid->geometry().center()));
}

// --- the middle splitter

TEST_F(LayoutTest, MiddleSplitterRepaintsTheSidePanelsAfterAMoveDownOnly)
{
    startShown();
    ASSERT_EQ(win->Splitter_Mid->property("Tag").toInt(), 178);
    // A real drag: the splitter's new top becomes its Tag.
    const QPoint grip = win->Splitter_Mid->rect().center();
    // A 40-pixel drag of the middle splitter; afterwards its Tag holds its new top.
    QTest::mousePress(win->Splitter_Mid, Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(0, 40)),
                     QPointF(win->Splitter_Mid->mapToGlobal(grip + QPoint(0, 40))), Qt::LeftButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(win->Splitter_Mid, &move);
    QTest::mouseRelease(win->Splitter_Mid, Qt::LeftButton, {}, grip + QPoint(0, 40));
    settle();
    const int top = win->Splitter_Mid->y();
    EXPECT_EQ(win->Main_Pnl->height(), 230);
    EXPECT_EQ(win->Splitter_Mid->property("Tag").toInt(), top);

    // The rule alone, with the splitter standing still: compared with the Tag a lower top is a
    // move down, a higher one a move up.
    PaintCounter nav(win->WordNav_Pnl), set(win->WordSet_Pnl);
    // With the splitter standing still, a Tag 10 above its top reads as a move down and repaints
    // both side panels; a Tag 10 below reads as a move up and repaints neither. In both cases the
    // handler writes the current top back into the Tag.
    for (const auto &[tag, repaint] : {std::pair{top - 10, true}, std::pair{top + 10, false}}) {
        SCOPED_TRACE(tag);
        settle();
        // The counts are reset only after settling, so pending paints from earlier steps are not
        // counted.
        nav.count = set.count = 0;
        win->Splitter_Mid->setProperty("Tag", tag);
        win->Splitter_MidMoved();
        settle();
        EXPECT_EQ(nav.count > 0, repaint);
        EXPECT_EQ(set.count > 0, repaint);
        EXPECT_EQ(win->Splitter_Mid->property("Tag").toInt(), top);
    }
}

// --- the detail memos

TEST_F(LayoutTest, LabelClickHidesItsMemoAndLeavesTheOthersInPlace)
{
    startShown();
    // The memory-help pair is shown first so all four memos start visible.
    win->MemoryHelp_Lab->show();
    win->MemoryHelp_DBMemo->show();
    const std::pair<QLabel *, QPlainTextEdit *> pairs[] = {
        {win->MemoryHelp_Lab, win->MemoryHelp_DBMemo},
        {win->EnglishMeanings_lab, win->EnglishMeanings_Memo},
        {win->Example_lab, win->ExampleItems_Memo},
        {win->Synonyms_Lab, win->SynonymWords_DBMemo}};
    // Places are recorded before any click, so each check compares with the original layout and
    // not one changed by an earlier click.
    QList<QRect> places;
    for (const auto &[label, memo] : pairs)
        places << memo->geometry();
    for (const auto &[label, memo] : pairs) {
        SCOPED_TRACE(label->objectName().toStdString());
        const QRect labelPlace = label->geometry();
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_TRUE(memo->isHidden());
        for (int i = 0; i < 4; ++i) {
            if (pairs[i].second != memo) {
                EXPECT_FALSE(pairs[i].second->isHidden());
                EXPECT_EQ(pairs[i].second->geometry(), places[i]);
            }
        }
        EXPECT_EQ(label->geometry(), labelPlace);
        EXPECT_TRUE(label->isVisible());
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_FALSE(memo->isHidden());
    }
    // The test items' label works once the items stand on the Property page.
    win->PlaceTestItems(true);
    QTest::mouseClick(win->TestItems_Lab, Qt::LeftButton);
    EXPECT_TRUE(win->TestItems_Memo->isHidden());
    QTest::mouseClick(win->TestItems_Lab, Qt::LeftButton);
    EXPECT_FALSE(win->TestItems_Memo->isHidden());
}

TEST_F(LayoutTest, PressInAMemoMovesInTheCornerSizesAtAnEdgeAndElseLeavesItToTheMemo)
{
    startShown();
    QPlainTextEdit *memo = win->ExampleItems_Memo;
    QWidget *client = memo->viewport();
    const int w = client->width(), h = client->height();
    using Drag = TMain_Frm::MemoDrag;
    struct Case {
        const char *name;
        QPoint at;
        Qt::MouseButton button;
        Drag drag;
    };
    // A left press within about five pixels of two edges moves the memo; within that band of one
    // edge it sizes that edge; in the middle, or with the right button, nothing happens. Each
    // release resets the drag to None.
    const Case cases[] = {
        {"top-left corner", {5, 5}, Qt::LeftButton, Drag::Move},
        {"bottom-right corner", {w - 5, h - 5}, Qt::LeftButton, Drag::Move},
        {"above the bottom edge", {w / 2, h - 5}, Qt::LeftButton, Drag::SizeBottom},
        {"inside the left edge", {5, h / 2}, Qt::LeftButton, Drag::SizeLeft},
        {"inside the right edge", {w - 5, h / 2}, Qt::LeftButton, Drag::SizeRight},
        {"below the top edge", {w / 2, 5}, Qt::LeftButton, Drag::SizeTop},
        {"middle", {w / 2, h / 2}, Qt::LeftButton, Drag::None},
        {"right button in the corner", {5, 5}, Qt::RightButton, Drag::None},
        {"right button at an edge", {w / 2, h - 5}, Qt::RightButton, Drag::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mousePress(client, c.button, {}, c.at);
        EXPECT_EQ(win->CurrentMemoDrag(), c.drag);
        QTest::mouseRelease(client, c.button, {}, c.at);
        EXPECT_EQ(win->CurrentMemoDrag(), Drag::None);
    }
}

TEST_F(LayoutTest, MemoFollowsTheMouseInsideItsPanel)
{
    startShown();
    QPlainTextEdit *memo = win->ExampleItems_Memo;
    QWidget *client = memo->viewport();
    // Press, a hand-built move offset by the given amount in global coordinates, then a release at
    // that same place: a complete drag as the viewport sees it.
    auto drag = [&](QPoint from, QPoint by) {
        QTest::mousePress(client, Qt::LeftButton, {}, from);
        const QPoint global = client->mapToGlobal(from) + by;
        QMouseEvent move(QEvent::MouseMove, QPointF(client->mapFromGlobal(global)), QPointF(global),
                         Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(client, &move);
        QTest::mouseRelease(client, Qt::LeftButton, {}, client->mapFromGlobal(global));
    };
    const QRect start = memo->geometry();
    drag({5, 5}, {-20, 10});
    EXPECT_EQ(memo->geometry(), start.translated(-20, 10));
    // Never out of the panel.
    drag({5, 5}, {-5000, -5000});
    EXPECT_EQ(memo->pos(), QPoint(0, 0));
    EXPECT_EQ(memo->size(), start.size());
    // Sizing from the bottom edge.
    drag({client->width() / 2, client->height() - 5}, {0, 30});
    EXPECT_EQ(memo->height(), start.height() + 30);
    EXPECT_EQ(memo->pos(), QPoint(0, 0));
    // A press in the middle leaves the memo where it is.
    drag({client->width() / 2, client->height() / 2}, {40, 40});
    EXPECT_EQ(memo->geometry(), QRect(QPoint(0, 0), QSize(start.width(), start.height() + 30)));
}

TEST_F(LayoutTest, CursorOverAMemoTellsWhatAPressWouldDo)
{
    startShown();
    QWidget *client = win->EnglishMeanings_Memo->viewport();
    const int w = client->width(), h = client->height();
    struct Case {
        const char *name;
        QPoint at;
        Qt::CursorShape shape;
    };
    // The cases use a six-pixel band; at x = 1, on the client's very edge, the cursor is the plain
    // arrow.
    const Case cases[] = {
        {"on the client edge", {1, h / 2}, Qt::ArrowCursor},
        {"corner band", {6, 6}, Qt::DragMoveCursor},
        {"near the left edge", {6, h / 2}, Qt::SizeHorCursor},
        {"near the right edge", {w - 6, h / 2}, Qt::SizeHorCursor},
        {"near the top edge", {w / 2, 6}, Qt::SizeVerCursor},
        {"near the bottom edge", {w / 2, h - 6}, Qt::SizeVerCursor},
        {"middle", {w / 2, h / 2}, Qt::ArrowCursor},
        {"corner again", {w - 6, h - 6}, Qt::DragMoveCursor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseMove(client, c.at);
        EXPECT_EQ(screenCursor(), c.shape);
    }
    // The cursor goes back to the default over the panel's free surface, and when the mouse
    // leaves the memo some other way.
    QTest::mouseMove(win->Example_Panel, QPoint(5, 5));
    EXPECT_EQ(screenCursor(), Qt::ArrowCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mouseMove(client, {6, 6});
    ASSERT_EQ(screenCursor(), Qt::DragMoveCursor);
    // A Leave event sent directly must also remove the override cursor.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(client, &leave);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LayoutTest, DoubleClickOpensTheFontDialogOnOkTakesTheFontOnCancelKeepsIt)
{
    startShown();
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPixelSize(23);
    for (QWidget *control :
         {static_cast<QWidget *>(win->ExportPattern_Memo), static_cast<QWidget *>(win->Export_Memo),
          static_cast<QWidget *>(win->ExampleItems_Memo),
          static_cast<QWidget *>(win->EnglishMeanings_DBEdit)}) {
        SCOPED_TRACE(control->objectName().toStdString());
        // Plain text memos take double clicks on their viewport; other controls take them on
        // themselves.
        auto *memo = qobject_cast<QPlainTextEdit *>(control);
        QWidget *target = memo ? memo->viewport() : control;
        const QPoint middle = target->rect().center();
        for (bool ok : {false, true}) {
            const QFont before = control->font();
            QFont preset;
            int shown = 0;
            // The responder records the font the dialog opened with, offers the chosen font and
            // answers OK or Cancel. Cancel runs first, so the control's font is still the original
            // on both rounds.
            FontDialog::setResponder([&](FontDialog &d) {
                ++shown;
                preset = d.Font;
                d.Font = chosen;
                return ok;
            });
            QTest::mouseDClick(target, Qt::LeftButton, {}, middle);
            EXPECT_EQ(shown, 1);
            EXPECT_EQ(preset, before);
            EXPECT_EQ(control->font(), ok ? chosen : before);
        }
    }
    // Another kind of control is left alone.
    int shown = 0;
    // The comma expression counts a showing and answers OK.
    FontDialog::setResponder([&](FontDialog &) { return ++shown, true; });
    QTest::mouseDClick(win->Fund_Lab, Qt::LeftButton);
    // Calling the handler directly with a label must not open the dialog either.
    win->ChangeMemoFontByDbleClick(win->Fund_Lab);
    EXPECT_EQ(shown, 0);
}

// --- grids

TEST_F(LayoutTest, GridPopupRecoloursAndRefontsOnlyTheGridThatOpenedIt)
{
    startShown();
    win->Word_PC->setCurrentWidget(win->Search_TS);
    QTableView *search = win->SearchWord_DBGrid;
    // The viewport is what paints the rows.
    auto base = [](QTableView *grid) { return grid->viewport()->palette().color(QPalette::Base); };
    // The starting base colour that the other grids must keep.
    const QColor otherBefore = QColor(255, 255, 225);
    // The right press as the platform reports it: a press and a context-menu request.
    QTest::mousePress(search->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10),
                           search->viewport()->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(search->viewport(), &menu);
    QTest::mouseRelease(search->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    ASSERT_TRUE(win->Grid_PopupMenu->isVisible());
    win->Grid_PopupMenu->close();

    // The dialog must open preset with the grid's current colour; answering aqua with OK recolours
    // only the search grid.
    ColorDialog::setResponder([](ColorDialog &d) {
        EXPECT_EQ(ToQColor(d.Color), QColor(255, 255, 225));
        d.Color = clAqua;
        return true;
    });
    win->GridColor_MI->trigger();
    EXPECT_EQ(base(search), ToQColor(clAqua));
    for (QTableView *grid :
         {win->Root_DBGrid, win->RootWord_DBGrid, win->WordFactor_DBGrid, win->SameRootWord_DBGRID})
        EXPECT_EQ(base(grid), otherBefore) << grid->objectName().toStdString();
    // Cancel keeps the colour.
    ColorDialog::setResponder([](ColorDialog &d) { return d.Color = clRed, false; });
    win->GridColor_MI->trigger();
    EXPECT_EQ(base(search), ToQColor(clAqua));

    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(24);
    FontDialog::setResponder([&](FontDialog &d) { return d.Font = big, true; });
    win->GridFont_MI->trigger();
    EXPECT_EQ(search->font(), big);
    // Rows grow at least to the new font's height, so text is not clipped.
    EXPECT_GE(search->verticalHeader()->defaultSectionSize(), QFontMetrics(big).height());
    EXPECT_NE(win->Root_DBGrid->font(), big);
}

TEST_F(LayoutTest, GridsShowOneLinePerRowWithTheWholeTextInTheTooltip)
{
    startShown();
    win->Word_PC->setCurrentWidget(win->Search_TS);
    win->SearchWord_Edt->setFocus();
    // Keys go to whatever holds the focus after setFocus, so they reach the widget that actually
    // edits.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abduct"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTableView *grid = win->SearchWord_DBGrid;
    ASSERT_GE(grid->model()->rowCount(), 1);
    EXPECT_FALSE(grid->wordWrap());
    EXPECT_EQ(grid->textElideMode(), Qt::ElideRight);
    // One line per row: no wrapping, right elision, and a row height of at most the font height
    // plus 6.
    EXPECT_LE(grid->rowHeight(0), grid->fontMetrics().height() + 6);
    const QModelIndex english = grid->model()->index(0, 2);
    EXPECT_FALSE(english.data(Qt::DisplayRole).toString().contains(QLatin1Char('\n')));
    // Column 2 holds the English text: its tooltip repeats the whole text while its display shows
    // no line breaks.
    EXPECT_EQ(english.data(Qt::ToolTipRole).toString(), english.data(Qt::EditRole).toString());
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Local Definition"));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(),
              QStringLiteral("English Definition"));
}

TEST_F(LayoutTest, RootsPageNotesStayReadableAndClearOfTheJumpBox)
{
    startShown();
    win->Word_PC->setCurrentWidget(win->Root_TS);
    for (int width : {904, 736, 600}) {
        SCOPED_TRACE(width);
        win->resize(width, win->height());
        settle();
        // The rectangles are mapped into RootTop_Pnl, so all the checks compare in the same
        // coordinates.
        const QRect jump(win->RootJump_Edt->mapTo(win->RootTop_Pnl, QPoint(0, 0)),
                         win->RootJump_Edt->size());
        const QRect group = win->Morpheme_Grp->geometry();
        for (QLabel *note : {win->RootNote1_Lab, win->RootNote2_Lab}) {
            const QRect r(note->mapTo(win->RootTop_Pnl, QPoint(0, 0)), note->size());
            EXPECT_FALSE(r.intersects(jump)) << note->objectName().toStdString();
            EXPECT_FALSE(r.intersects(group)) << note->objectName().toStdString();
            EXPECT_TRUE(win->RootTop_Pnl->rect().contains(r)) << note->objectName().toStdString();
            // The whole text fits its label.
            EXPECT_GE(note->height(), note->heightForWidth(note->width()))
                << note->objectName().toStdString();
        }
        EXPECT_TRUE(win->RootTop_Pnl->rect().contains(jump));
    }
}

TEST_F(LayoutTest, TestItemsMemoCentresItsText)
{
    startShown();
    EXPECT_TRUE(win->TestItems_Memo->document()->defaultTextOption().alignment() &
                Qt::AlignHCenter);
    win->TestItems_Memo->setPlainText(QStringLiteral("x"));
    // The centring must survive setPlainText replacing the text.
    EXPECT_TRUE(win->TestItems_Memo->document()->defaultTextOption().alignment() &
                Qt::AlignHCenter);
}

// --- help and the About links

TEST_F(LayoutTest, F1OpensTheHelpPageOfTheSystemsLanguageOrSaysWhyNot)
{
    struct Case {
        const char *name;
        int langId;
        bool chinese, english, englishOnly;
        bool desktopOpens; // else the desktop has no program for the page
        const char *file;  // the page handed over, or named in the message
        bool opened;
    };
    // Each case sets which help pages exist, the system language, English-only mode and whether
    // the desktop can open pages, and names the file expected to be opened or named in the
    // message.
    const Case cases[] = {
        {"Chinese system", 2052, true, true, false, true, "Help/LexomantisHelp_CN.htm", true},
        {"Chinese system, English only", 2052, true, true, true, true, "Help/LexomantisHelp_EN.htm",
         true},
        {"Chinese page missing", 2052, false, true, false, true, "Help/LexomantisHelp_EN.htm",
         true},
        {"Traditional Chinese system", 1028, true, true, false, true, "Help/LexomantisHelp_EN.htm",
         true},
        {"English system", 1033, true, true, false, true, "Help/LexomantisHelp_EN.htm", true},
        {"no help at all", 2052, false, false, false, true, "Help/LexomantisHelp_EN.htm", false},
        {"desktop cannot open the page", 1033, true, true, false, false,
         "Help/LexomantisHelp_EN.htm", false},
        {"desktop cannot open the Chinese page", 2052, true, true, false, false,
         "Help/LexomantisHelp_CN.htm", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The help files are created or removed for each case, so no case depends on what the one
        // before left behind.
        QDir(dir()).mkpath(QStringLiteral("Help"));
        for (const auto &[name, present] : {std::pair{"Help/LexomantisHelp_CN.htm", c.chinese},
                                            std::pair{"Help/LexomantisHelp_EN.htm", c.english}}) {
            QFile f(dir() + QLatin1Char('/') + QLatin1String(name));
            if (present)
                EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            else
                f.remove();
        }
        platform::setSystemDefaultLangIdOverride(c.langId);
        startShown();
        win->SetEnglishOnlyMode(c.englishOnly);
        // Without a recorder no handler is registered, which the cases treat as the desktop having
        // no program for the page.
        std::optional<ShellRecorder> shell;
        if (c.desktopOpens)
            shell.emplace();
        messages.clear();
        win->JumpTo_Edt->setFocus();
        // F1 and the Help button each try once, so a success records the file twice and a failure
        // gives two messages.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QTest::mouseClick(win->Help_Btn, Qt::LeftButton);
        const QString file = dir() + QLatin1Char('/') + QLatin1String(c.file);
        if (shell) {
            EXPECT_EQ(shell->opened, c.opened ? QStringList({file, file}) : QStringList());
        }
        // The learner is told, for each press, which file could not be opened.
        EXPECT_EQ(messages.size(), c.opened ? 0 : 2);
        for (const QString &message : messages)
            EXPECT_TRUE(message.contains(QDir::toNativeSeparators(file))) << message.toStdString();
        // The recorder and the window are dropped, so the next case starts with fresh handlers and
        // a fresh window.
        shell.reset();
        stop();
    }
}

TEST_F(LayoutTest, AboutLinksOpenTheHomePageAndANewMail)
{
    startShown();
    win->Word_PC->setCurrentWidget(win->About_TS);
    ShellRecorder shell;
    QTest::mouseClick(win->About_URL_Lab, Qt::LeftButton);
    QTest::mouseClick(win->About_EMail_Lab, Qt::LeftButton);
    // The URL label's text is opened as a link, and the e-mail label's text is opened as a new
    // mail with mailto: in front.
    EXPECT_EQ(shell.opened,
              QStringList({win->About_URL_Lab->text(), "mailto:" + win->About_EMail_Lab->text()}));
    EXPECT_TRUE(win->About_URL_Lab->text().contains(QStringLiteral(".example")));
}

#include "gui_layout.moc"
