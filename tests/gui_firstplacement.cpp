// What waits for the window to stand where the learner sees it runs once the window system has
// reported the geometry last asked for, not as soon as it was asked.
#include "FirstPlacement.h"

#include "QtPrinters.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace
{

struct PlacementCase {
    const char *name;
    bool ask;   // false: nothing is asked and the wait is given up
    QRect to;   // asked for, from where the window stands
    bool waits; // for a report of the window system
};

class FirstPlacementTest : public ::testing::TestWithParam<PlacementCase>
{
};

} // namespace

TEST_P(FirstPlacementTest, RunsWhatWaitsOnceTheAskedGeometryIsReported)
{
    const PlacementCase &c = GetParam();
    const QRect start(100, 80, 400, 300);
    QWindow window;
    window.setGeometry(start);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    ASSERT_EQ(window.geometry(), start);

    // Counted before the placement hears of a report.
    int reports = 0;
    for (auto changed :
         {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        QObject::connect(&window, changed, [&] { ++reports; });
    FirstPlacement placement;
    placement.watch(&window);
    int ran = 0;
    int reportsWhenRun = -1;
    placement.whenDone([&] {
        ++ran;
        reportsWhenRun = reports;
    });
    if (c.ask) {
        window.setGeometry(c.to);
        placement.asked();
    } else {
        placement.finish();
    }
    EXPECT_EQ(ran, c.waits ? 0 : 1);

    QDeadlineTimer deadline(5000);
    while (ran == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(ran, 1);
    EXPECT_EQ(reportsWhenRun > 0, c.waits);
    EXPECT_TRUE(placement.done());
    // Once done, what comes later runs at once.
    placement.whenDone([&] { ++ran; });
    EXPECT_EQ(ran, 2);
}

INSTANTIATE_TEST_SUITE_P(
    , FirstPlacementTest,
    ::testing::Values(PlacementCase{"MovedAndResized", true, {101, 104, 398, 275}, true},
                      PlacementCase{"OnlyMoved", true, {101, 104, 400, 300}, true},
                      PlacementCase{"OnlyResized", true, {100, 80, 398, 275}, true},
                      PlacementCase{"WhereItStands", true, {100, 80, 400, 300}, false},
                      PlacementCase{"NothingAsked", false, {}, false}),
    [](const auto &info) { return std::string(info.param.name); });
