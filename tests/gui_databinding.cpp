/*
 * Tests that widgets, a grid model and a navigator bound to a DataSource show the current row of
 * its SqlDataSet and write edits back through it. Each test gets a new fixture, so SetUp builds a
 * new database file from `schema` in a temporary folder, opens the set ordered by Word and hands
 * it to the source. Widgets are children of `form`. `stored` reads the file through its own
 * statement, so it sees only what a post has written and not the set's edit buffer.
 */
#include "DataBindings.h"
#include "DataTableModel.h"
#include "MessageBox.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

// Ordered by Word the rows are apple, banana, cherry; banana's MemoryHelp is NULL, and only apple
// has LearnLevel 'A'. IsInUserList2 keeps a Boolean in an INTEGER column, Word's CHAR(8) and
// MemoryHelp's CHECK give the widths the typing test checks, and the CHECK also makes the
// navigator's post fail.
const char *const schema =
    "CREATE TABLE Words(Word CHAR(8) COLLATE NOCASE NOT NULL, LearnLevel CHAR(1) DEFAULT 'C',"
    " ShowCount INTEGER DEFAULT 0, IsInUserList1 BOOLEAN DEFAULT 0,"
    " MemoryHelp VARCHAR(10) CHECK(length(MemoryHelp)<=10), IsInUserList2 INTEGER DEFAULT 0);"
    "INSERT INTO Words VALUES ('apple', 'A', 3, 1, 'red', 1), ('banana', 'B', 0, 0, NULL, 0),"
    " ('cherry', 'C', 1, 0, 'stone', 0);";

class DataBindingTest : public ::testing::Test
{
protected:
    // The connection is opened before the set uses it, and the set is open before it reaches the
    // source, so a binding made in a test finds a current row.
    void SetUp() override
    {
        path = dir.filePath("t.db");
        SqlConnection::createDatabase(path, {}, QString::fromLatin1(schema));
        connection.open(path, {});
        set.setConnection(&connection);
        set.setSql("Select * from Words order by Word");
        set.open();
        source.setDataSet(&set);
    }
    // Returns an invalid QVariant when no row matches; the word and column are put into the SQL
    // text as they are.
    QVariant stored(const QString &word, const QString &column)
    {
        SqlStatement stmt(connection,
                          QStringLiteral("select %1 from Words where Word='%2'").arg(column, word));
        return stmt.step() ? stmt.value(0) : QVariant();
    }

    // Members are destroyed in reverse order: the form and its widgets go before the source, set
    // and connection, and the temporary folder is removed last, after the connection.
    QTemporaryDir dir;
    QString path;
    SqlConnection connection;
    SqlDataSet set;
    DataSource source;
    QWidget form;
};

} // namespace

TEST_F(DataBindingTest, EditAndMemoFollowTheRowAndWriteThroughTheSource)
{
    auto *edit = new QLineEdit(&form);
    auto *memo = new QPlainTextEdit(&form);
    new LineEditBinding(&source, "Word", edit);
    new MemoBinding(&source, "MemoryHelp", memo);
    EXPECT_EQ(edit->text(), "apple");
    EXPECT_EQ(memo->toPlainText(), "red");

    // A NULL field is shown as an empty text.
    set.next();
    EXPECT_EQ(edit->text(), "banana");
    EXPECT_EQ(memo->toPlainText(), "");

    memo->setFocus();
    QTest::keyClicks(memo, "ripe");
    // With auto-edit on, the first keystroke puts the set into Edit.
    EXPECT_EQ(set.state(), DataSetState::Edit); // auto-edit
    EXPECT_EQ(set.asString("MemoryHelp"), "ripe");
    // Moving on posts the pending edit; the memo then shows cherry's "stone".
    set.next(); // posts
    EXPECT_EQ(stored("banana", "MemoryHelp").toString(), "ripe");
    EXPECT_EQ(memo->toPlainText(), "stone");

    // With auto-edit off the keystroke is refused and the set stays in Browse.
    source.setAutoEdit(false);
    edit->setFocus();
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(edit->text(), "cherry"); // refused: the edit shows the field again
    EXPECT_EQ(set.state(), DataSetState::Browse);
}

TEST_F(DataBindingTest, CheckBoxRadioGroupAndLabelMapValues)
{
    auto *box = new QCheckBox("List 1", &form);
    auto *intBox = new QCheckBox("List 2", &form); // a Boolean kept in an INTEGER column
    auto *label = new QLabel(&form);
    auto *group = new QGroupBox(&form);
    auto *layout = new QVBoxLayout(group);
    for (const char *text : {"Mastered", "Gray", "New"})
        layout->addWidget(new QRadioButton(QString::fromLatin1(text), group));
    new CheckBoxBinding(&source, "IsInUserList1", box);
    new CheckBoxBinding(&source, "IsInUserList2", intBox);
    new LabelBinding(&source, "ShowCount", label);
    auto *radio = new RadioGroupBinding(&source, "LearnLevel", group, {"A", "B", "C"});
    QSignalSpy radioChanged(radio, &RadioGroupBinding::changed);

    // Expected values for each row in order; item is the index of LearnLevel in {"A", "B", "C"},
    // so 'A' gives 0 and 'C' gives 2.
    const struct {
        bool checked;
        const char *count;
        int item;
    } rows[] = {{true, "3", 0}, {false, "0", 1}, {false, "1", 2}};
    for (const auto &r : rows) {
        EXPECT_EQ(box->isChecked(), r.checked);
        EXPECT_EQ(intBox->isChecked(), r.checked);
        EXPECT_EQ(label->text(), r.count);
        EXPECT_EQ(radio->itemIndex(), r.item);
        set.next();
    }
    // The third next() is on the last row and leaves cherry current, so only the moves A to B and
    // B to C signal.
    EXPECT_EQ(radioChanged.count(), 2); // B, then C

    set.first();
    radioChanged.clear();
    // The third button stands for "C", so clicking it writes "C" into apple's LearnLevel.
    group->findChildren<QRadioButton *>().at(2)->click();
    EXPECT_EQ(radio->itemIndex(), 2);
    EXPECT_EQ(radioChanged.count(), 1);
    // Both boxes start checked on apple; clicking each unchecks it and writes false, 0 in the
    // INTEGER column.
    box->click();
    intBox->click();
    EXPECT_EQ(set.state(), DataSetState::Edit);
    EXPECT_EQ(set.asString("LearnLevel"), "C");
    EXPECT_FALSE(set.asBoolean("IsInUserList1"));
    set.post();
    EXPECT_EQ(stored("apple", "LearnLevel").toString(), "C");
    EXPECT_EQ(stored("apple", "IsInUserList1").toInt(), 0);
    EXPECT_EQ(stored("apple", "IsInUserList2").toInt(), 0);

    // A value that is no item's leaves every button unticked.
    set.edit();
    // "Z" is not in the item list, so the index is -1.
    set.setValue("LearnLevel", "Z");
    EXPECT_EQ(radio->itemIndex(), -1);
    EXPECT_EQ(group->findChildren<QRadioButton *>().at(2)->isChecked(), false);
    // Cancel goes back to the posted "C", index 2.
    set.cancel();
    EXPECT_EQ(radio->itemIndex(), 2);
}

TEST_F(DataBindingTest, WidgetsFollowOnlyALinkedSourceWithControlsEnabled)
{
    auto *edit = new QLineEdit(&form);
    // The button group form of the binding; its buttons are added afterwards.
    auto *radio = new RadioGroupBinding(&source, "LearnLevel", new QButtonGroup(&form), &form);
    radio->buttonGroup()->addButton(new QRadioButton("A", &form), 0);
    new LineEditBinding(&source, "Word", edit);
    EXPECT_EQ(edit->text(), "apple");

    // While controls are disabled the widgets keep showing the old row; enabling them shows the
    // current one.
    set.disableControls();
    set.next();
    EXPECT_EQ(edit->text(), "apple");
    set.enableControls();
    EXPECT_EQ(edit->text(), "banana");

    // A disabled source empties the widgets and unbinds the field, and moves of the set are not
    // shown until it is enabled again.
    source.setEnabled(false);
    EXPECT_EQ(edit->text(), "");
    EXPECT_FALSE(radio->hasField());
    set.next();
    EXPECT_EQ(edit->text(), "");
    source.setEnabled(true);
    EXPECT_EQ(edit->text(), "cherry");

    SqlDataSet other;
    other.setConnection(&connection);
    other.setSql("Select Word from Words where Word='apple'");
    other.open();
    // After the switch the widgets follow `other` only, and closing it empties them.
    source.setDataSet(&other);
    EXPECT_EQ(edit->text(), "apple");
    set.first();
    EXPECT_EQ(edit->text(), "apple");
    other.close();
    EXPECT_EQ(edit->text(), "");
}

TEST_F(DataBindingTest, GridModelFollowsTheSetAndMovesIt)
{
    // Each column gives field, title and width; an empty title shows the field name, as the header
    // check on the next lines shows.
    DataTableModel model(&source, {{"Word", "", 90}, {"ShowCount", "Show Times", -1}});
    // Fatal mode stops the test at the first break of the item model contract.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QTableView view(&form);
    model.attachView(&view);
    form.show();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Word");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Show Times");
    EXPECT_EQ(view.columnWidth(0), 90);
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), "cherry");
    EXPECT_EQ(view.currentIndex().row(), 0);

    set.last();
    EXPECT_EQ(view.currentIndex().row(), 2);

    QSignalSpy scrolls(&set, &SqlDataSet::afterScroll);
    const QRect cell = view.visualRect(model.index(1, 1));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    // Rows count from 0 and recNo from 1, so clicking row 1 makes banana record 2, with one
    // afterScroll.
    EXPECT_EQ(set.recNo(), 2);
    EXPECT_EQ(scrolls.count(), 1);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(1, {}));
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(set.recNo(), 3);
    EXPECT_EQ(scrolls.count(), 2);

    // Down on the last row still moves the set: it reports the move and stays, Eof set.
    QTest::keyClick(&view, Qt::Key_Down);
    // Down on the last row still moves the set, so afterScroll is counted a third time.
    EXPECT_TRUE(set.eof());
    EXPECT_EQ(scrolls.count(), 3);
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(set.recNo(), 1);
    EXPECT_TRUE(set.bof());
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(set.recNo(), 3);
    EXPECT_TRUE(set.eof());

    set.edit();
    set.setValue("ShowCount", 8);
    // An edit in the buffer shows in the grid before the post.
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "8");
    set.post();

    // The filter keeps apple only; closing leaves no rows and reopening keeps the filter.
    set.setFilter("LearnLevel='A'");
    set.setFiltered(true);
    EXPECT_EQ(model.rowCount(), 1);
    set.close();
    EXPECT_EQ(model.rowCount(), 0);
    set.open();
    EXPECT_EQ(model.rowCount(), 1);

    // With no column list the model shows all six columns of Words.
    DataTableModel all(&source);
    EXPECT_EQ(all.columnCount(), 6);
}

TEST_F(DataBindingTest, GridSurvivesAScrollHandlerThatReopensItsSet)
{
    DataTableModel model(&source, {{"Word", "", -1}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QTableView view(&form);
    model.attachView(&view);
    form.show();
    // When record 2 (banana) is reached the handler reopens the set without banana: two rows, the
    // set on record 1, and the view must follow to row 0.
    QObject::connect(&set, &SqlDataSet::afterScroll, &set, [](SqlDataSet *s) {
        if (s->recNo() == 2) {
            s->close();
            s->setSql("Select * from Words where Word<>'banana' order by Word");
            s->open();
        }
    });
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      view.visualRect(model.index(1, 0)).center());
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(set.recNo(), 1);
    EXPECT_EQ(view.currentIndex().row(), 0);
}

TEST_F(DataBindingTest, NavigatorMovesAndEditsThroughItsSource)
{
    DataNavigator nav(&form);
    nav.setDataSource(&source);
    // One character per navigator button, in the order of DataNavigator::Button, '1' when enabled.
    auto enabled = [&] {
        QString flags;
        for (int b = 0; b < DataNavigator::ButtonCount; ++b)
            flags += nav.button(DataNavigator::Button(b))->isEnabled() ? u'1' : u'0';
        return flags;
    };
    EXPECT_EQ(enabled(), "0011100"); // first row, Bof set
    nav.button(DataNavigator::Last)->click();
    EXPECT_EQ(set.recNo(), 3);
    EXPECT_EQ(enabled(), "1100100");
    nav.button(DataNavigator::Edit)->click();
    EXPECT_EQ(set.state(), DataSetState::Edit);
    EXPECT_EQ(enabled(), "1100011");
    // 19 characters break the CHECK limit of 10, so the post fails.
    set.setValue("MemoryHelp", "far too long a text");
    QString shown;
    // The responder records the message and answers Ok, so no message box waits for a user.
    platform::setMessageResponder([&](const platform::MessageRequest &r) {
        shown = r.text;
        return platform::MsgAnswer::Ok;
    });
    nav.button(DataNavigator::Post)->click(); // refused by the CHECK: reported, still editing
    // An empty responder ends the capture.
    platform::setMessageResponder({});
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(set.state(), DataSetState::Edit);
    nav.button(DataNavigator::Cancel)->click();
    // Cancel on cherry brings back its stored "stone".
    EXPECT_EQ(set.asString("MemoryHelp"), "stone");
    source.setEnabled(false);
    EXPECT_EQ(enabled(), "0000000");
}

// The columns count characters, as the engine's length() does; the edits' own limits count
// UTF-16 units, so a character outside the Basic Multilingual Plane takes one place, not two.
TEST_F(DataBindingTest, TypingStopsAtTheColumnWidthCountedInCharacters)
{
    // One character outside the Basic Multilingual Plane, two UTF-16 units long.
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    auto type = [](const QString &text) {
        // One key event per character, as a keyboard or an input method delivers it.
        for (qsizetype i = 0; i < text.size();) {
            // A high surrogate goes out together with its low surrogate as the text of one key
            // event.
            const qsizetype units = text.at(i).isHighSurrogate() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                                text.mid(i, units), Qt::NoModifier);
            i += units;
        }
    };
    auto *edit = new QLineEdit(&form);    // Word: CHAR(8)
    auto *memo = new QPlainTextEdit(&form); // MemoryHelp: at most 10 characters
    new LineEditBinding(&source, "Word", edit);
    new MemoBinding(&source, "MemoryHelp", memo);
    form.show();
    form.activateWindow();
    // Key events go to the focus widget, which needs the window to be active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // For example "abcdefg" plus the emoji is 8 characters in 9 units, so it fits Word's 8;
    // "abcdefgh" plus the emoji would be 9 characters, so the emoji is dropped.
    const struct {
        const char *name;
        QWidget *widget;
        const char *field;
        QString typed;
        QString kept;
    } cases[] = {
        {"edit: the width in the basic plane", edit, "Word", "abcdefghij", "abcdefgh"},
        {"edit: an emoji as the last character", edit, "Word", "abcdefg" + emoji + "hi",
         "abcdefg" + emoji},
        {"edit: one emoji past the width", edit, "Word", "abcdefgh" + emoji, "abcdefgh"},
        {"memo: the width in the basic plane", memo, "MemoryHelp", "abcdefghijkl", "abcdefghij"},
        {"memo: an emoji as the last character", memo, "MemoryHelp",
         "abcdefghi" + emoji + "jk", "abcdefghi" + emoji},
        {"memo: one emoji past the width", memo, "MemoryHelp", "abcdefghij" + emoji,
         "abcdefghij"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case works on the first row, apple, the row stored first, which the read below
        // finds by rowid 1.
        set.first();
        c.widget->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.widget);
        // Select all and delete empties the field before typing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        type(c.typed);
        EXPECT_EQ(set.asString(c.field), c.kept);
        // After the post the file, the set and the widget must all hold the kept text.
        set.post();
        SqlStatement read(connection, QStringLiteral("select %1 from Words where rowid=1").arg(c.field));
        ASSERT_TRUE(read.step());
        EXPECT_EQ(read.value(0).toString(), c.kept);
        const QString shown = c.widget == edit ? edit->text() : memo->toPlainText();
        EXPECT_EQ(shown, c.kept);
    }
}
