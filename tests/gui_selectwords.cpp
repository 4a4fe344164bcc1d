/*
 * Tests the word-set selection dialog on its own, without the main window. SetUp routes every
 * message box into a recording responder that answers Ok, builds the dialog with an empty starting
 * condition and fixes its tick source at 0; TearDown removes the responder. Tests find controls by
 * object name and press OK by calling OK_BtnClick, or run exec with a zero-delay timer that acts
 * inside the modal loop. They compare the Condition text the dialog builds. A parameterised suite
 * checks the mouse wheel over each list, and a recorder stands in for the browser when the address
 * is clicked.
 */
#include "MessageBox.h"
#include "Wheel.h"
#include "uSelectWords.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <ostream>

namespace
{

class SelectWordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setMessageResponder([this](const platform::MessageRequest &r) {
            messages.push_back(r);
            return platform::MsgAnswer::Ok;
        });
        dlg = std::make_unique<TSelectWords_Frm>(nullptr, QString());
        // A fixed tick keeps the random order choice repeatable.
        dlg->SetTickSource([] { return quint64(0); });
    }
    // The responder captures this, so it is cleared before the fixture goes.
    void TearDown() override { platform::setMessageResponder({}); }

    // Looks a child up by object name; a missing one is a non-fatal failure and null is returned.
    template <typename T> T *w(const char *name) const
    {
        T *found = dlg->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QCheckBox *book(int n) const
    {
        return dlg->FindCheckBox(QStringLiteral("BookCheck_%1").arg(n));
    }
    QComboBox *select(int n) const
    {
        return dlg->FindComboBox(QStringLiteral("SelectCbo_%1").arg(n));
    }
    void expand()
    {
        // Called directly, without showing the dialog; the button text then reads "<--".
        dlg->More_BtnClick();
        ASSERT_EQ(w<QToolButton>("More_Btn")->text(), "<--");
    }
    void typeInto(QComboBox *box, const QString &text)
    {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
    }

    std::unique_ptr<TSelectWords_Frm> dlg;
    std::vector<platform::MessageRequest> messages;
};

} // namespace

TEST_F(SelectWordsTest, StartsCollapsedCentredForTheFullSize)
{
    EXPECT_TRUE(dlg->Condition.isEmpty());
    // The collapsed size is the full 878 × 624 less the 280 × 273 the hidden groups take, and the
    // position centres the full size. Example: a 1920 × 1080 screen at 0,0 puts the corner at
    // (521, 228).
    EXPECT_EQ(dlg->size(), QSize(878 - 280, 624 - 273));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(dlg->pos(), QPoint(screen.x() + (screen.width() - 878) / 2,
                                 screen.y() + (screen.height() - 624) / 2));
    for (const char *hidden : {"Filters_Grp", "UserList_Grp", "Order_Grp"})
        EXPECT_FALSE(w<QGroupBox>(hidden)->isVisibleTo(dlg.get())) << hidden;
    for (int n = 0; n < WordListCount; ++n) {
        EXPECT_FALSE(book(n)->isChecked()) << n;
        EXPECT_EQ(select(n)->currentText(), "Include") << n;
    }
}

TEST_F(SelectWordsTest, MoreTwiceGivesTheEarlierSizeBack)
{
    dlg->show();
    const QSize collapsed = dlg->size();
    const QPoint corner = dlg->pos();
    QTest::mouseClick(w<QToolButton>("More_Btn"), Qt::LeftButton);
    // Expanding grows the dialog by exactly the hidden area and keeps the top-left corner.
    EXPECT_EQ(dlg->size(), collapsed + QSize(280, 273));
    EXPECT_EQ(dlg->pos(), corner);
    EXPECT_TRUE(w<QGroupBox>("Filters_Grp")->isVisible());
    EXPECT_TRUE(w<QGroupBox>("UserList_Grp")->isVisible());
    EXPECT_TRUE(w<QLabel>("URL_Lab")->isVisible());
    QTest::mouseClick(w<QToolButton>("More_Btn"), Qt::LeftButton);
    EXPECT_EQ(dlg->size(), collapsed);
    EXPECT_EQ(w<QToolButton>("More_Btn")->text(), "-->");
    EXPECT_FALSE(w<QGroupBox>("Order_Grp")->isVisible());
}

TEST_F(SelectWordsTest, OperatorLabelCyclesOnDoubleClick)
{
    expand();
    dlg->show();
    QLabel *op = w<QLabel>("CountOp_Lab");
    ASSERT_EQ(op->text(), "<=");
    // Three double clicks go round from <= to >=, then =, then back to <=.
    const char *expected[] = {">=", "=", "<="};
    for (const char *text : expected) {
        QTest::mouseDClick(op, Qt::LeftButton);
        EXPECT_EQ(op->text(), text);
    }
    // An operator outside the cycle yields "=".
    EXPECT_EQ(TSelectWords_Frm::NextCompareOp("?"), "=");
}

TEST_F(SelectWordsTest, BuildsFromTheControls)
{
    book(3)->setChecked(true);
    book(5)->setChecked(true);
    select(5)->setCurrentIndex(1);
    book(10)->setChecked(true); // user lists count only while shown
    ASSERT_TRUE(dlg->OK_BtnClick());
    // Box 3 included gives IsInTOEFL=True, and box 5 on index 1, Exclude, gives IsInRedBook=False.
    EXPECT_EQ(dlg->Condition, " 1 = 1  and IsInTOEFL=True  and IsInRedBook=False ");
    EXPECT_TRUE(dlg->GREListSelected);

    expand();
    w<QCheckBox>("WordLength_Chk")->setChecked(true);
    dlg->SetOrderItemIndex(OrderZtoA);
    ASSERT_TRUE(dlg->OK_BtnClick());
    // Once expanded, box 10, the word length filter with its untouched value 5 and the Z to A
    // order all join the condition.
    EXPECT_EQ(dlg->Condition, " 1 = 1  and IsInTOEFL=True  and IsInRedBook=False  and "
                              "IsInUserList2=True  and Length>=5 order by word desc ");
    EXPECT_FALSE(dlg->GREListSelected);

    // Ticks made while shown stay but are not used once the options are hidden again.
    dlg->More_BtnClick();
    ASSERT_TRUE(dlg->OK_BtnClick());
    EXPECT_EQ(dlg->Condition, " 1 = 1  and IsInTOEFL=True  and IsInRedBook=False ");
    EXPECT_TRUE(book(10)->isChecked());
}

TEST_F(SelectWordsTest, TypedOverListChoiceCountsAsExclude)
{
    book(1)->setChecked(true);
    // "Inc" is not an exact item of the list, so the choice is taken as Exclude.
    typeInto(select(1), "Inc");
    ASSERT_TRUE(dlg->OK_BtnClick());
    EXPECT_EQ(dlg->Condition, " 1 = 1  and IsInCET_4=False ");
}

TEST_F(SelectWordsTest, RandomOrderFollowsTheClock)
{
    expand();
    dlg->SetOrderItemIndex(OrderRandom);
    // Ticks 6002 and 6003 choose different orders, so the order follows the clock value.
    dlg->SetTickSource([] { return quint64(6 * 1000 + 2); });
    ASSERT_TRUE(dlg->OK_BtnClick());
    EXPECT_EQ(dlg->Condition, " 1 = 1  order by Root desc");
    dlg->SetTickSource([] { return quint64(6 * 1000 + 3); });
    ASSERT_TRUE(dlg->OK_BtnClick());
    EXPECT_EQ(dlg->Condition, " 1 = 1  order by Suffix,Root");
}

TEST_F(SelectWordsTest, RestoresListTicksButNotTheOrder)
{
    // Only the list ticks and Include or Exclude choices come back from a condition. The order
    // stays A to Z, and Condition stays empty until OK.
    TSelectWords_Frm restored(nullptr, " 1 = 1  and IsInGMAT=True  and IsInTOEFL=False  order by "
                                       "word desc ");
    auto *gmat = restored.FindCheckBox("bookcheck_0"); // names compared without case
    auto *toefl = restored.FindCheckBox("BookCheck_3");
    ASSERT_TRUE(gmat && toefl);
    EXPECT_TRUE(gmat->isChecked());
    EXPECT_EQ(restored.FindComboBox("SelectCbo_0")->currentIndex(), 0);
    EXPECT_TRUE(toefl->isChecked());
    EXPECT_EQ(restored.FindComboBox("SelectCbo_3")->currentText(), "Exclude");
    for (int n : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})
        EXPECT_FALSE(restored.FindCheckBox(QStringLiteral("BookCheck_%1").arg(n))->isChecked());
    EXPECT_EQ(restored.OrderItemIndex(), OrderAtoZ);
    EXPECT_TRUE(restored.Condition.isEmpty());
    EXPECT_EQ(restored.FindCheckBox("NoSuchBox"), nullptr);
    EXPECT_EQ(restored.FindCheckBox("SelectCbo_0"), nullptr); // a combo box is not a check box
}

TEST_F(SelectWordsTest, OkFreezesAndCancelChangesNothing)
{
    QSignalSpy freeze(dlg.get(), &TSelectWords_Frm::freezeRequested);
    book(7)->setChecked(true);
    // The click is posted from a zero-delay timer so it runs inside exec's modal loop.
    QTimer::singleShot(0, dlg.get(), [this] { w<QPushButton>("OK_Btn")->click(); });
    EXPECT_EQ(dlg->exec(), QDialog::Accepted);
    // OK emits freezeRequested once.
    EXPECT_EQ(freeze.count(), 1);
    EXPECT_EQ(dlg->Condition, " 1 = 1  and IsInBarronEnglish=True ");
    EXPECT_TRUE(dlg->GREListSelected);

    book(7)->setChecked(false);
    book(2)->setChecked(true);
    // Showing resets GREListSelected, so it reads false while the dialog is open. Cancel then
    // keeps the earlier Condition and emits nothing.
    QTimer::singleShot(0, dlg.get(), [this] {
        EXPECT_FALSE(dlg->GREListSelected); // false while shown
        w<QPushButton>("Cancel_Btn")->click();
    });
    EXPECT_EQ(dlg->exec(), QDialog::Rejected);
    EXPECT_EQ(freeze.count(), 1);
    EXPECT_EQ(dlg->Condition, " 1 = 1  and IsInBarronEnglish=True ");
    EXPECT_TRUE(book(2)->isChecked()); // controls keep their state for the next showing
}

TEST_F(SelectWordsTest, EnterIsOk)
{
    book(13)->setChecked(true);
    // Return accepts from the dialog, from an editable combo's line edit and from a focused check
    // box.
    QTimer::singleShot(0, dlg.get(), [this] { QTest::keyClick(dlg.get(), Qt::Key_Return); });
    EXPECT_EQ(dlg->exec(), QDialog::Accepted);
    EXPECT_EQ(dlg->Condition, " 1 = 1  and IsInAWL570=True ");

    // Also from inside an editable combo box.
    QTimer::singleShot(0, dlg.get(), [this] {
        select(13)->setFocus();
        QTest::keyClick(select(13)->lineEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(dlg->exec(), QDialog::Accepted);

    // From a check box that has the focus.
    QTimer::singleShot(0, dlg.get(), [this] {
        book(13)->setFocus();
        QTest::keyClick(book(13), Qt::Key_Return);
    });
    EXPECT_EQ(dlg->exec(), QDialog::Accepted);
}

TEST_F(SelectWordsTest, EnterOnTheFocusedCancelCancels)
{
    book(13)->setChecked(true);
    QTimer::singleShot(0, dlg.get(), [this] {
        QPushButton *cancel = w<QPushButton>("Cancel_Btn");
        cancel->setFocus();
        // Return on the focused Cancel button rejects, leaving Condition empty.
        QTest::keyClick(cancel, Qt::Key_Return);
    });
    EXPECT_EQ(dlg->exec(), QDialog::Rejected);
    EXPECT_TRUE(dlg->Condition.isEmpty());
}

TEST_F(SelectWordsTest, RefusesAValueThatIsNoWholeNumberAndStaysOpen)
{
    QSignalSpy freeze(dlg.get(), &TSelectWords_Frm::freezeRequested);
    expand();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    w<QCheckBox>("WordLength_Chk")->setChecked(true);
    QComboBox *length = w<QComboBox>("Length_Cbo");
    // Text that is not a whole number is refused with one information message naming the field.
    // The dialog stays open, nothing is built or frozen, and focus goes back to the length box.
    typeInto(length, "5 or 1=1");
    QTest::mouseClick(w<QPushButton>("OK_Btn"), Qt::LeftButton);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains("Word Length"));
    EXPECT_TRUE(messages[0].text.contains("whole number"));
    EXPECT_EQ(messages[0].icon, platform::MsgIcon::Information);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->Condition.isEmpty());
    EXPECT_EQ(freeze.count(), 0);
    EXPECT_TRUE(length->hasFocus());

    // A whole number is then accepted and closes the dialog.
    typeInto(length, "7");
    QTest::mouseClick(w<QPushButton>("OK_Btn"), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->Condition, " 1 = 1  and Length>=7 order by word ");
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(SelectWordsTest, EscapeIsEaten)
{
    QSignalSpy rejected(dlg.get(), &QDialog::rejected);
    expand();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    // Escape is swallowed from the dialog, a combo's line edit and a check box, and rejected never
    // fires.
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
    QComboBox *count = w<QComboBox>("Count_Cbo");
    count->setFocus();
    QTest::keyClick(count->lineEdit(), Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
    QTest::keyClick(book(1), Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(rejected.count(), 0);

    int key = Qt::Key_A;
    // Other keys pass FormKeyDown unchanged.
    dlg->FormKeyDown(key, {});
    EXPECT_EQ(key, Qt::Key_A);
}

TEST_F(SelectWordsTest, SetUserListNamesSetsTheGivenCaptions)
{
    // Names fill boxes 9 to 12 in order; missing ones read "List n". A fifth name is ignored, so
    // box 13 keeps its caption.
    dlg->SetUserListNames({"Mine", "Yours"});
    EXPECT_EQ(book(9)->text(), "Mine");
    EXPECT_EQ(book(10)->text(), "Yours");
    EXPECT_EQ(book(11)->text(), "List 3");
    EXPECT_EQ(book(12)->text(), "List 4");
    dlg->SetUserListNames({"a", "b", "c", "d", "e"});
    EXPECT_EQ(book(12)->text(), "d");
    EXPECT_EQ(book(13)->text(), "AWL");
}

TEST_F(SelectWordsTest, LongUserListNamesAreShortenedBesideTheirComboAndWholeInTheHint)
{
    const QString name = QStringLiteral("Phrasal verbs to learn this week");
    dlg->SetUserListNames({name, "Short"});
    QCheckBox *box = book(9);
    // A name too long for its box ends in an ellipsis (U+2026) and fits within two pixels of the
    // box, with the whole name as the tooltip.
    EXPECT_TRUE(box->text().endsWith(QChar(0x2026))) << box->text().toStdString();
    EXPECT_LE(box->sizeHint().width(), box->width() + 2);
    EXPECT_EQ(box->toolTip(), name);
    EXPECT_EQ(book(10)->text(), "Short");
}

TEST_F(SelectWordsTest, ShowResetsGreFlagAndUrlFollowsFilters)
{
    // Showing clears the flag; the address label shows only with the options expanded.
    dlg->GREListSelected = true;
    dlg->show();
    EXPECT_FALSE(dlg->GREListSelected);
    EXPECT_FALSE(w<QLabel>("URL_Lab")->isVisible());
    dlg->hide();
    expand();
    dlg->show();
    EXPECT_TRUE(w<QLabel>("URL_Lab")->isVisible());
}

TEST_F(SelectWordsTest, LearnLevelHintNamesTheChosenLevels)
{
    QComboBox *level = w<QComboBox>("LearnLevel_Cbo");
    // The tooltip names the levels the current index covers.
    EXPECT_EQ(level->toolTip(), "Mastered");
    level->setCurrentIndex(4);
    EXPECT_EQ(level->toolTip(), "Gray or Mastered");
}

// F9, "-->", then the wheel over a list: it changes the list only once the learner is in it, as
// on the window's pages.
struct WheelCase {
    const char *name;
    const char *list;
};
// Lets gtest print a case by its name.
static void PrintTo(const WheelCase &c, std::ostream *os)
{
    *os << c.name;
}

class SelectWordsWheel : public SelectWordsTest, public ::testing::WithParamInterface<WheelCase>
{
};

TEST_P(SelectWordsWheel, ChangesAListOnlyOnceTheLearnerIsInIt)
{
    dlg->show();
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    QTest::mouseClick(w<QToolButton>("More_Btn"), Qt::LeftButton);
    // Every list counts in the condition.
    book(5)->setChecked(true);
    // Each list's filter is ticked, so any change to its value alters the condition.
    for (const char *filter : {"WordLength_Chk", "ShowCount_Chk", "GRETestTimes_Chk",
                               "FrequencyLevel_Chk", "LearnLevel_Chk"})
        w<QCheckBox>(filter)->setChecked(true);
    ASSERT_TRUE(dlg->OK_BtnClick());
    const QString before = dlg->Condition;

    QComboBox *list = w<QComboBox>(GetParam().list);
    ASSERT_FALSE(list->hasFocus());
    // Towards the end of the list while it has room.
    const int notch = list->currentIndex() + 1 < list->count() ? -1 : 1;
    const QPoint pointer = pointOver(list);
    // Two notches over an unfocused list must change neither the focus nor the condition. Example:
    // a list already on its last item gets +1 and would move back one.
    for (int i = 0; i < 2; ++i)
        wheelAt(dlg.get(), pointer, notch);
    EXPECT_FALSE(list->hasFocus());
    ASSERT_TRUE(dlg->OK_BtnClick());
    EXPECT_EQ(dlg->Condition, before);

    // The learner clicks into the list and closes what opened.
    QTest::mouseClick(list, Qt::LeftButton);
    // The click opened the popup, and Escape closes it, leaving focus in the list, where one notch
    // now changes the value.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(list->hasFocus());
    wheelAt(dlg.get(), pointer, notch);
    ASSERT_TRUE(dlg->OK_BtnClick());
    EXPECT_NE(dlg->Condition, before);
}

INSTANTIATE_TEST_SUITE_P(, SelectWordsWheel,
                         ::testing::Values(WheelCase{"IncludeOrExclude", "SelectCbo_5"},
                                           WheelCase{"WordLength", "Length_Cbo"},
                                           WheelCase{"ShowCount", "Count_Cbo"},
                                           WheelCase{"GRETestTimes", "GRETestTimes_Cbo"},
                                           WheelCase{"FrequencyLevel", "FrequencyLevel_Cbo"},
                                           WheelCase{"LearnLevel", "LearnLevel_Cbo"}),
                         [](const auto &info) { return std::string(info.param.name); });

namespace
{
// Receives the URLs QDesktopServices routes to the slot named in setUrlHandler; Q_OBJECT and the
// moc include at the end make that slot callable by name.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};
} // namespace

TEST_F(SelectWordsTest, HintsLightUpAndTheAddressOpens)
{
    expand();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QLabel *url = w<QLabel>("URL_Lab");
    QLabel *hintB = w<QLabel>("HintB_Lab");
    // Events are sent directly, without a pointer. Entering the address lights hint B green and
    // greys the address, and leaving greys the hint again.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(url, &enter);
    EXPECT_EQ(hintB->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
    EXPECT_EQ(url->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(url, &leave);
    EXPECT_EQ(hintB->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));

    UrlRecorder recorder;
    // The http handler catches the click, so no browser starts; exactly one URL,
    // TSelectWords_Frm::MakerHomePage, must arrive.
    QDesktopServices::setUrlHandler("http", &recorder, "open");
    QTest::mouseClick(url, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("http");
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened[0], QUrl(TSelectWords_Frm::MakerHomePage));
}

#include "gui_selectwords.moc"
