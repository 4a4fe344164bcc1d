// The mouse wheel over the Settings page scrolls the page; a list under the pointer changes only
// once the learner is in it.
#include "Wheel.h"
#include "WindowFixture.h"

#include "uMain.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

namespace {

// One row of the parameter table: a printable name and a pointer to the TMain_Frm member that
// holds the list, so one test body can reach each of the five lists on whichever window the
// fixture has just started.
struct ListCase {
    const char *name;
    QComboBox *TMain_Frm::*list;
};
// gtest uses this to print a parameter, so a failing case reads as its name, such as "Speed".
void PrintTo(const ListCase &c, std::ostream *os) { *os << c.name; }

// Written before every start: three seconds per word puts "3" in the Speed list, which the Speed
// test starts from, and the two sites give the WordWeb list items it could move between.
const QString kSettings = QStringLiteral("[Run]\nRunTimes=4\nShowTipAtStartUp=0\nSpeedSecondsPerWord=3\n"
                                         "SoundTimesPerWord=2\nDefinitionShowDealyIndex=4\n"
                                         "CurrentRequestURLIndex=0\n"
                                         "[SearchWordOnWeb]\n"
                                         "a=Dictionary http://dict.example/?q=\n"
                                         "b=Pictures http://images.example/search?p=\n");

} // namespace

class SettingsWheelTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        writeSettings(kSettings);
        startOnSettings();
    }
    // Also run again after stop() so a test can see what was stored. Each ASSERT ends the setup
    // early, because the wheel checks prove nothing unless the Settings page is shown and
    // scrollable.
    void startOnSettings()
    {
        start();
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
        // Low enough that the page does not fit and scrolls.
        win->resize(win->width(), 420);
        QTabBar *tabs = win->Word_PC->tabBar();
        // The Settings tab is clicked at its centre, as the learner would, and not selected in
        // code.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(win->Word_PC->indexOf(win->Config_TS)).center());
        ASSERT_EQ(win->Word_PC->currentWidget(), win->Config_TS);
        // The page is laid out for the window's size.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // A zero maximum would mean the page fits, and a moved scroll bar could not be seen.
        ASSERT_GT(pageBar()->maximum(), 0);
    }
    QScrollBar *pageBar() const { return win->Config_Scroll->verticalScrollBar(); }
    // Current indexes of all five lists in one fixed order, so one comparison shows whether the
    // wheel changed any list, not only the one under the pointer.
    QList<int> listIndexes() const
    {
        QList<int> indexes;
        for (QComboBox *c : {win->Filter_Cbo, win->DefinitionDelay_Cbo, win->Speed_Cbo, win->SoundTimes_Cbo,
                             win->WordWeb_Cbo})
            indexes << c->currentIndex();
        return indexes;
    }
};

class UnfocusedListTest : public SettingsWheelTest, public ::testing::WithParamInterface<ListCase>
{
};

TEST_P(UnfocusedListTest, WheelScrollsThePageAndLeavesTheValue)
{
    // Applies the row's member pointer to the live window.
    QComboBox *list = win.get()->*GetParam().list;
    const QList<int> before = listIndexes();
    win->Config_Scroll->ensureWidgetVisible(list);
    // The page position that the wheel has to change.
    const int top = pageBar()->value();
    // Towards the end the page still has room to go.
    const int notch = top < pageBar()->maximum() ? -1 : 1;
    const QPoint pointer = pointOver(list);
    // Precondition: the list has no focus, which is the case where the wheel must go to the page.
    ASSERT_NE(QApplication::focusWidget(), list);
    // Three notches give the list three chances to change if it took the wheel.
    for (int i = 0; i < 3; ++i)
        wheelAt(win.get(), pointer, notch);
    EXPECT_EQ(listIndexes(), before);
    EXPECT_NE(pageBar()->value(), top);
    EXPECT_NE(QApplication::focusWidget(), list);

    win->close();
    stop();
    // A fresh start on the stored settings shows that nothing the wheel did reached the file.
    startOnSettings();
    EXPECT_EQ(listIndexes(), before);
}

INSTANTIATE_TEST_SUITE_P(Settings, UnfocusedListTest,
                         ::testing::Values(ListCase{"Filter", &TMain_Frm::Filter_Cbo},
                                           ListCase{"DefinitionDelay", &TMain_Frm::DefinitionDelay_Cbo},
                                           ListCase{"Speed", &TMain_Frm::Speed_Cbo},
                                           ListCase{"SoundTimes", &TMain_Frm::SoundTimes_Cbo},
                                           ListCase{"WordWeb", &TMain_Frm::WordWeb_Cbo}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettingsWheelTest, WheelChangesTheSpeedOnceTheLearnerIsInTheList)
{
    // The learner opens the list and closes it again: the list keeps the focus.
    QTest::mouseClick(win->Speed_Cbo, Qt::LeftButton);
    // Escape closes the popup that the click opened. The next assert checks that focus stayed in
    // the list, the state this test needs.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), win->Speed_Cbo);
    ASSERT_EQ(win->Speed_Cbo->currentText(), QStringLiteral("3"));
    // At the top, so a page scroll would show as a value other than 0.
    pageBar()->setValue(0);

    // One notch with a negative delta moves the list to its next item: "3" becomes "4", and the
    // page stays at 0.
    wheelAt(win.get(), pointOver(win->Speed_Cbo), -1);
    EXPECT_EQ(win->Speed_Cbo->currentText(), QStringLiteral("4"));
    // The new speed reaches the parameters at once, not only at close.
    EXPECT_EQ(win->BasicParams.SpeedSecondsPerWord, 4);
    EXPECT_EQ(pageBar()->value(), 0);

    win->close();
    stop();
    // Closing the window writes the new speed to the settings file.
    EXPECT_TRUE(readSettings().contains(QStringLiteral("SpeedSecondsPerWord=4")));
    startOnSettings();
    EXPECT_EQ(win->Speed_Cbo->currentText(), QStringLiteral("4"));
}
