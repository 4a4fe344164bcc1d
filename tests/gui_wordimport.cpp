/*
 * Tests the word-list import dialog, both on its own and as opened from the learning window. The
 * fixture puts a keyed test database with four words in a temporary program folder, makes that
 * folder current, points the settings file there, and collects every message-box text in
 * `messages`, answering Ok to each. The free helpers find controls by object name, so the same
 * steps drive either dialog. The tests cover the start state, the choice of target and how list
 * names are saved to Lexomantis.Ini, how pasted or loaded lines become words and definitions, file
 * encodings and non-text files, and how store errors are reported. The last group opens the dialog
 * through ImportList_Btn and checks where renamed lists show up.
 */
#include "MessageBox.h"
#include "SqlConnection.h"
#include "TestDatabase.h"
#include "WindowFixture.h"
#include "uHandleIni.h"
#include "uWordDM.h"
#include "uWordImport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <ostream>

// Makes googletest print QString values as quoted text when an assertion fails.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace
{

// The same key creates the database, is set in the environment for the program, and opens the file
// for the direct queries.
const QString Key = QStringLiteral("import test key");

// Two words in list 2, two in no list.
const QStringList Words = {QStringLiteral(
    "INSERT INTO Words (Word, EnglishMeanings, NativeMeanings, LearnLevel, ShowCount, IsChanged,"
    " IsInUserList2) VALUES "
    "('apple', 'a round fruit', '苹果', 'B', 3, 0, 1),"
    "('book', 'printed pages', '书', 'C', 0, 0, 1),"
    "('don''t', 'do not', NULL, 'C', 0, 0, 0),"
    "('pear', NULL, NULL, 'A', 1, 0, 0)")};
// This must match the number of rows inserted above. The counts of all rows build on it.
const int WordRows = 4;

// What the learner does in the dialog, on whichever dialog is open.
template <typename T> T *child(QWidget *root, const QString &name)
{
    // A missing control records a non-fatal failure, and null is still returned.
    T *found = root->findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}
void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}
void chooseTarget(QWidget *dialog, int item)
{
    // Items 0 to 4 exist. Item 0 is the database target, and items 1 to 4 are the user lists.
    click(child<QRadioButton>(dialog, QStringLiteral("UserListItem_%1").arg(item)));
}
// The learner pastes the list into the memo.
void paste(QWidget *dialog, const QString &list)
{
    click(child<QPlainTextEdit>(dialog, "WordList_Memo"));
    QApplication::clipboard()->setText(list);
    // Ctrl+A before Ctrl+V makes the paste replace the whole memo. The keys go to the focus
    // widget, which the click made the memo.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
}
void typeName(QWidget *dialog, const QString &name)
{
    click(child<QLineEdit>(dialog, "WordListName_Edt"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    // Select all and Delete empty the edit first, so an empty name leaves it blank.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QTest::keyClicks(QApplication::focusWidget(), name);
}

class WordImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid() && elsewhere.isValid());
        // The database is made in the program folder before that folder becomes current.
        db = makeTestDatabase(program.path(), Key, Words);
        ASSERT_FALSE(db.isEmpty());
        // The current folder is saved so that TearDown can restore it. Load tests check that it
        // stays the program folder.
        savedCurrent = QDir::currentPath();
        QDir::setCurrent(program.path());
        qputenv("LEXOMANTIS_DATABASE_PASSWORD", Key.toUtf8());
        SetSettingsFileNameForTesting(program.filePath(QStringLiteral("Lexomantis.Ini")));
        // Every message box is answered Ok, and its text is kept for the tests to compare.
        platform::setMessageResponder([this](const platform::MessageRequest &r) {
            messages << r.text;
            return platform::MsgAnswer::Ok;
        });
        dm = std::make_unique<TWord_DM>();
        open();
    }

    void TearDown() override
    {
        // The dialog is destroyed before the data module, and the responders are cleared so that
        // the next test does not inherit them.
        dlg.reset();
        dm.reset();
        OpenDialog::setResponder({});
        platform::setMessageResponder({});
        SetSettingsFileNameForTesting(QString());
        qunsetenv("LEXOMANTIS_DATABASE_PASSWORD");
        QDir::setCurrent(savedCurrent);
    }

    void open()
    {
        dlg = std::make_unique<TWordImport_Frm>(nullptr);
        // The item labels stay "My List N" whatever is given here. Only the name edit shows these
        // names.
        dlg->SetUserListNames({"Verbs", "My List 2", "Idioms", "My List 4"});
        dlg->show();
        // Waiting for the window to be exposed makes the simulated clicks land on a shown dialog.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }

    template <typename T> T *w(const char *name) const
    {
        T *found = dlg->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QRadioButton *target(int item) const
    {
        // Unlike w(), this records no failure when the button is absent.
        return dlg->findChild<QRadioButton *>(QStringLiteral("UserListItem_%1").arg(item));
    }
    void chooseTarget(int item) { ::chooseTarget(dlg.get(), item); }
    void paste(const QString &list) { ::paste(dlg.get(), list); }
    void typeName(const QString &name) { ::typeName(dlg.get(), name); }
    void import() { click(w<QToolButton>("Import_Btn")); }

    QString progress() const { return w<QLabel>("Process_Lab")->text(); }
    QString newWords() const { return w<QPlainTextEdit>("NewWords_Memo")->toPlainText(); }
    QString memo() const { return w<QPlainTextEdit>("WordList_Memo")->toPlainText(); }
    QString value(const QString &sql) const
    {
        // The query runs on the database file directly, not through the dialog. An invalid result
        // is shown as "<null>".
        const QVariant v = queryValue(db, Key, sql);
        return v.isValid() ? v.toString() : QStringLiteral("<null>");
    }
    QStringList list(int n) const
    {
        QStringList words;
        // The words are ordered so that comparisons ignore the order of import.
        for (const QVariant &v : queryColumn(
                 db, Key, QStringLiteral("SELECT Word FROM Words WHERE IsInUserList%1=1 ORDER BY Word").arg(n)))
            words << v.toString();
        return words;
    }
    // Reads what is on disk, not in memory. It returns "<no file>" if the settings file was never
    // written and "<no key>" if the file lacks this list's entry. n is the list number, 1 to 4.
    QString storedName(int n) const
    {
        QFile f(program.filePath(QStringLiteral("Lexomantis.Ini")));
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<no file>");
        const QString key = QStringLiteral("UserListName_%1=").arg(n);
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n")))
            if (line.startsWith(key))
                return line.mid(key.size());
        return QStringLiteral("<no key>");
    }
    std::array<QString, 4> names() const
    {
        std::array<QString, 4> out;
        // Index 0 holds list 1, so names()[1] is list 2.
        dlg->GetUserListNames(out);
        return out;
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // Files are written outside the program folder, in `elsewhere`.
        const QString path = elsewhere.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The open dialog answers with path, and moves the current directory as a file dialog may.
    void answerOpenDialog(const QString &path)
    {
        // Records each filter, moves the current folder as a real file dialog may, and returns
        // false for an empty path, which acts as a cancel.
        OpenDialog::setResponder([this, path](OpenDialog &d) {
            filters << d.Filter;
            QDir::setCurrent(elsewhere.path());
            d.FileName = path;
            return !path.isEmpty();
        });
    }

    QTemporaryDir program, elsewhere;
    QString db, savedCurrent;
    std::unique_ptr<TWord_DM> dm;
    std::unique_ptr<TWordImport_Frm> dlg;
    QStringList messages, filters;
};

TEST_F(WordImportTest, StartsWithTheDatabaseChosenAndEverythingEmpty)
{
    EXPECT_EQ(dlg->windowTitle(), "Import My Word List");
    EXPECT_EQ(dlg->size(), QSize(908, 561));
    EXPECT_EQ(w<QGroupBox>("UserListGroup_Grp")->title(), " Import To ");
    const char *items[] = {"Lexomantis", "My List 1                 ", "My List 2   ",
                           "My List 3   ", "My List 4   "};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(target(i)->text(), items[i]);
    EXPECT_TRUE(target(0)->isChecked());
    EXPECT_EQ(dlg->GetListNo(), 0);
    // The edit is hidden while the database target is chosen, yet it already holds list 1's name.
    EXPECT_FALSE(w<QLineEdit>("WordListName_Edt")->isVisible());
    EXPECT_FALSE(w<QLabel>("ListName_Lab")->isVisible());
    EXPECT_EQ(w<QLineEdit>("WordListName_Edt")->text(), "Verbs");
    for (const char *box : {"ClearBeforeImport_Chk", "NativeMeanings_Chk", "EnglishMeanings_Chk",
                            "Phrase_Chk"})
        EXPECT_FALSE(w<QCheckBox>(box)->isChecked()) << box;
    EXPECT_EQ(w<QCheckBox>("Phrase_Chk")->text(),
              "My list include phrases, they are end of  divide char :  | ");
    EXPECT_EQ(w<QCheckBox>("NativeMeanings_Chk")->toolTip(),
              "Local Definition is the definition of a word in your mother language");
    EXPECT_EQ(progress(), "0");
    EXPECT_EQ(memo(), "");
    EXPECT_EQ(newWords(), "");
    const QStringList tips = w<QPlainTextEdit>("Tip_Memo")->toPlainText().split(u'\n');
    // The tips memo has exactly 12 lines. Three of them are checked by index.
    ASSERT_EQ(tips.size(), 12);
    EXPECT_EQ(tips[1], "There are 4 User Word Lists for you. ");
    EXPECT_EQ(tips[5], "update the local definitions of exitsting words.");
    EXPECT_EQ(tips[11], "dialog box after you import your word list.");
    EXPECT_TRUE(w<QPlainTextEdit>("Tip_Memo")->isReadOnly());
}

TEST_F(WordImportTest, ChoosingAListShowsItsNameAndAnUnsavedEditIsLost)
{
    chooseTarget(3);
    EXPECT_EQ(dlg->GetListNo(), 3);
    EXPECT_TRUE(w<QLineEdit>("WordListName_Edt")->isVisible());
    EXPECT_TRUE(w<QLabel>("ListName_Lab")->isVisible());
    EXPECT_EQ(w<QLineEdit>("WordListName_Edt")->text(), "Idioms");

    // The typed name is not kept on switching lists. Returning to list 3 shows "Idioms" again, and
    // the stored names stay unchanged.
    typeName("Phrases");
    chooseTarget(1);
    EXPECT_EQ(w<QLineEdit>("WordListName_Edt")->text(), "Verbs");
    chooseTarget(3);
    EXPECT_EQ(w<QLineEdit>("WordListName_Edt")->text(), "Idioms");

    chooseTarget(0);
    EXPECT_FALSE(w<QLineEdit>("WordListName_Edt")->isVisible());
    EXPECT_FALSE(w<QLabel>("ListName_Lab")->isVisible());
    EXPECT_EQ(names()[2], "Idioms");
}

// The boxes exclude each other, but unlike radio buttons both may be left unchecked.
TEST_F(WordImportTest, TheTwoDefinitionBoxesExcludeEachOther)
{
    auto *native = w<QCheckBox>("NativeMeanings_Chk");
    auto *english = w<QCheckBox>("EnglishMeanings_Chk");
    click(native);
    EXPECT_TRUE(native->isChecked());
    click(english);
    EXPECT_TRUE(english->isChecked());
    EXPECT_FALSE(native->isChecked());
    click(native);
    EXPECT_TRUE(native->isChecked());
    EXPECT_FALSE(english->isChecked());
    click(native);
    EXPECT_FALSE(native->isChecked());
    EXPECT_FALSE(english->isChecked());
}

TEST_F(WordImportTest, ImportsAcceptedLinesIntoTheListAndNamesTheNewWords)
{
    chooseTarget(2);
    typeName("Fruit");
    click(w<QCheckBox>("EnglishMeanings_Chk"));
    paste("apple a fruit that grows on trees\n9lives nine\nquince a hard yellow fruit\n"
          "   \no'clock by the clock\n{skip me}");
    import();

    EXPECT_EQ(progress(), "5"); // the last accepted line, not a count
    // Only words new to the database are listed. apple already existed.
    EXPECT_EQ(newWords(), "quince\no'clock");
    EXPECT_EQ(list(2), QStringList({"apple", "book", "o'clock", "quince"}));
    // The existing English meaning of apple is replaced, and its native meaning is left as it was.
    EXPECT_EQ(value("SELECT EnglishMeanings FROM Words WHERE Word='apple'"),
              "a fruit that grows on trees");
    EXPECT_EQ(value("SELECT NativeMeanings FROM Words WHERE Word='apple'"), "苹果");
    // A new word gets grade C and a show count of 0.
    EXPECT_EQ(value("SELECT EnglishMeanings||'/'||LearnLevel||'/'||ShowCount FROM Words "
                    "WHERE Word='quince'"),
              "a hard yellow fruit/C/0");
    EXPECT_EQ(value("SELECT count(*) FROM Words WHERE Word IN ('9lives','{skip')"), "0");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // The typed name is kept in memory and written as UserListName_2.
    EXPECT_EQ(names()[1], "Fruit");
    EXPECT_EQ(storedName(2), "Fruit");
    // The busy cursor is gone once the import ends.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WordImportTest, DefinitionsGoWhereTheBoxesSay)
{
    paste("alpha first letter\nbeta second letter");
    import(); // neither box: dropped
    click(w<QCheckBox>("NativeMeanings_Chk"));
    paste("gamma third letter");
    import();
    EXPECT_EQ(value("SELECT coalesce(EnglishMeanings,'-')||coalesce(NativeMeanings,'-') FROM "
                    "Words WHERE Word='alpha'"),
              "--");
    EXPECT_EQ(value("SELECT coalesce(EnglishMeanings,'-')||'|'||NativeMeanings FROM Words "
                    "WHERE Word='gamma'"),
              "-|third letter");
    // Target 0 is the default here, and it sets no list flag.
    EXPECT_EQ(value("SELECT count(*) FROM Words WHERE IsInUserList1=1 OR IsInUserList2=1 AND "
                    "Word IN ('alpha','beta','gamma')"),
              "0");
}

TEST_F(WordImportTest, PhrasesSplitAtTheBar)
{
    click(w<QCheckBox>("Phrase_Chk"));
    click(w<QCheckBox>("EnglishMeanings_Chk"));
    paste("make up|to invent a story\nbreak down collapse");
    import();
    // With Phrase_Chk checked, the text before '|' is the word, spaces included. A line without
    // '|' splits at its first space, so "break" is the word and "down collapse" its definition.
    EXPECT_EQ(newWords(), "make up\nbreak");
    EXPECT_EQ(value("SELECT EnglishMeanings FROM Words WHERE Word='make up'"),
              "to invent a story");
    EXPECT_EQ(value("SELECT EnglishMeanings FROM Words WHERE Word='break'"), "down collapse");
}

TEST_F(WordImportTest, ImportingTwiceListsNoNewWordsTheSecondTime)
{
    chooseTarget(4);
    paste("kiwi\nlime\napple");
    import();
    EXPECT_EQ(newWords(), "kiwi\nlime");
    import();
    // The second run finds nothing new, so no row is added beyond WordRows + 2 and the old text
    // stays shown.
    EXPECT_EQ(newWords(), "kiwi\nlime"); // the memo is never cleared
    EXPECT_EQ(value("SELECT count(*) FROM Words"), QString::number(WordRows + 2));
    EXPECT_EQ(list(4), QStringList({"apple", "kiwi", "lime"}));
}

TEST_F(WordImportTest, ClearingAnEmptyImportEmptiesTheListThenReportsNoList)
{
    chooseTarget(2);
    click(w<QCheckBox>("ClearBeforeImport_Chk"));
    typeName("Empty now");
    import();
    // The update has no WHERE clause: it touches every row.
    EXPECT_EQ(progress(), QStringLiteral("Cleared words: %1").arg(WordRows));
    // Clearing runs before the empty list is reported, and the typed name is saved all the same.
    EXPECT_EQ(messages, QStringList({"There is no word list to import!"}));
    EXPECT_TRUE(list(2).isEmpty());
    EXPECT_EQ(storedName(2), "Empty now");

    messages.clear();
    // Text of only whitespace counts as no list.
    paste("   \t ");
    import();
    EXPECT_EQ(messages, QStringList({"There is no word list to import!"}));
}

TEST_F(WordImportTest, TheClearedCountIsShownWhole)
{
    // A shipped database holds tens of thousands of words, and clearing counts every row.
    ASSERT_EQ(executeSql(
                  db, Key,
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 23456) "
                  "INSERT INTO Words (Word) SELECT 'w' || i FROM n"),
              QString());
    chooseTarget(2);
    click(w<QCheckBox>("ClearBeforeImport_Chk"));
    import();
    // 23456 added rows plus WordRows makes "Cleared words: 23460".
    const QString text = QStringLiteral("Cleared words: %1").arg(23456 + WordRows);
    ASSERT_EQ(progress(), text);

    // Every character lies inside the label, and the label inside the dialog, clear of the others.
    QLabel *label = w<QLabel>("Process_Lab");
    // These flags are the ones the label draws with, so `needed` is the area its text really
    // takes.
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect needed = label->fontMetrics().boundingRect(label->contentsRect(), flags, text);
    EXPECT_TRUE(label->contentsRect().contains(needed))
        << needed.width() << "x" << needed.height() << " in " << label->width() << "x"
        << label->height();
    EXPECT_TRUE(dlg->rect().contains(label->geometry()));
    for (const char *other : {"Label4", "Label3", "NewWords_Memo", "Tip_Memo"})
        EXPECT_FALSE(label->geometry().intersects(w<QWidget>(other)->geometry())) << other;
}

TEST_F(WordImportTest, ClearingThenImportingLeavesOnlyTheNewList)
{
    chooseTarget(2);
    click(w<QCheckBox>("ClearBeforeImport_Chk"));
    paste("pear\nplum");
    import();
    EXPECT_EQ(progress(), "2");
    EXPECT_EQ(list(2), QStringList({"pear", "plum"}));
}

// With target 0, the clear box is ignored and no list name is saved.
TEST_F(WordImportTest, TheDatabaseTargetClearsNothing)
{
    click(w<QCheckBox>("ClearBeforeImport_Chk"));
    paste("pear");
    import();
    EXPECT_EQ(list(2), QStringList({"apple", "book"}));
    EXPECT_EQ(progress(), "1");
    EXPECT_EQ(storedName(1), "<no file>"); // nothing saved for the database target
}

TEST_F(WordImportTest, ABlankNameIsReportedAndTheImportGoesOn)
{
    chooseTarget(3);
    typeName("");
    paste("walnut");
    import();
    // A blank name is reported, but the words are still imported into list 3. The name is neither
    // changed nor written.
    EXPECT_EQ(messages, QStringList({"Word list name is still blank !"}));
    EXPECT_EQ(list(3), QStringList({"walnut"}));
    EXPECT_EQ(names()[2], "Idioms");
    EXPECT_EQ(storedName(3), "<no file>");

    // Blanks are a name.
    messages.clear();
    typeName("   ");
    click(w<QToolButton>("Close_Btn"));
    EXPECT_TRUE(messages.isEmpty());
    // Three spaces are not blank to this check. They are kept, and Close_Btn accepts the dialog.
    EXPECT_EQ(names()[2], "   ");
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

TEST_F(WordImportTest, CloseSavesTheNameAndTheFrameCloseBoxDoesNot)
{
    chooseTarget(1);
    typeName("Verbs of motion");
    // Close_Btn stores the name in memory and in the settings file.
    click(w<QToolButton>("Close_Btn"));
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(names()[0], "Verbs of motion");
    EXPECT_EQ(storedName(1), "Verbs of motion");

    open();
    chooseTarget(4);
    typeName("Lost");
    // The frame's close box discards the typed name. The file written above has no key for list 4.
    dlg->close();
    EXPECT_EQ(names()[3], "My List 4");
    EXPECT_EQ(storedName(4), "<no key>");
}

TEST_F(WordImportTest, LoadReadsEveryLineEndAndKeepsTheProgramFolderCurrent)
{
    // CRLF, a lone CR and LF all end a line, and the final line end adds no empty line.
    answerOpenDialog(writeFile("list.txt", "alpha first\r\nbeta\rgamma third\ndelta\r\n"));
    click(w<QPushButton>("Load_Btn"));
    EXPECT_EQ(filters, QStringList({"Text File (*.txt)|*.txt|Any File (*.*)|*.*"}));
    EXPECT_EQ(memo(), "alpha first\nbeta\ngamma third\ndelta");
    // The current folder is back at the program folder even though the responder moved it to
    // `elsewhere`.
    EXPECT_EQ(QDir::currentPath(), QDir(program.path()).canonicalPath());
    EXPECT_TRUE(messages.isEmpty());

    answerOpenDialog(QString()); // cancelled
    click(w<QPushButton>("Load_Btn"));
    // A cancelled dialog leaves the memo as it was.
    EXPECT_EQ(memo(), "alpha first\nbeta\ngamma third\ndelta");
    EXPECT_EQ(QDir::currentPath(), QDir(program.path()).canonicalPath());
}

TEST_F(WordImportTest, ALineThatIsNotTextIsShownButNeverBecomesAWord)
{
    // 0x81 is neither UTF-8 here nor a character of Windows-1252.
    answerOpenDialog(writeFile("oneline.txt", "caf\x81 coffee\nplain good\n"));
    click(w<QPushButton>("Load_Btn"));
    ASSERT_EQ(messages.size(), 1);
    // The undecodable byte is shown as U+FFFD, and the message names the file.
    EXPECT_TRUE(messages[0].contains("oneline.txt")) << messages[0].toStdString();
    EXPECT_EQ(memo(), QStringLiteral("caf\uFFFD coffee\nplain good"));

    import();
    EXPECT_EQ(newWords(), "plain");
    // No stored word holds U+FFFD (65533) or any character outside printable ASCII, so only
    // "plain" got in.
    EXPECT_EQ(value("SELECT count(*) FROM Words WHERE Word LIKE '%'||char(65533)||'%' OR "
                    "Word GLOB '*[^ -~]*'"),
              "0");
}

// Random bytes without NUL: what is not text is mostly control characters.
QByteArray randomBytes(qsizetype size, bool withNul)
{
    // The fixed seed gives the same bytes on every run.
    QRandomGenerator random(19);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes) {
        b = char(random.bounded(256));
        // When NUL is excluded, a zero byte becomes 'x'.
        if (!withNul && b == 0)
            b = 'x';
    }
    return bytes;
}

struct NotTextCase {
    const char *name;
    QByteArray bytes;
};

// Lets the case name stand for the bytes in test output.
void PrintTo(const NotTextCase &c, std::ostream *os)
{
    *os << c.name;
}

class FileThatIsNotText : public WordImportTest, public ::testing::WithParamInterface<NotTextCase>
{
};

TEST_P(FileThatIsNotText, LoadsNothingAndNothingReachesTheDatabaseOrTheList)
{
    chooseTarget(2);
    const QString before = value("SELECT group_concat(Word) FROM Words");
    answerOpenDialog(writeFile("data.bin", GetParam().bytes));
    click(w<QPushButton>("Load_Btn"));
    ASSERT_EQ(messages.size(), 1);
    // The path in the message uses native separators, and nothing reaches the memo.
    EXPECT_EQ(messages[0], QStringLiteral("The file \"%1\" is not text: it is not a word list, and "
                                          "nothing was loaded.")
                               .arg(QDir::toNativeSeparators(elsewhere.filePath("data.bin"))));
    EXPECT_EQ(memo(), "");

    import();
    // The later import finds no list, and the database and list 2 stay as they were.
    EXPECT_EQ(messages.last(), "There is no word list to import!");
    EXPECT_EQ(newWords(), "");
    EXPECT_EQ(value("SELECT group_concat(Word) FROM Words"), before);
    EXPECT_EQ(list(2), QStringList({"apple", "book"}));
}

INSTANTIATE_TEST_SUITE_P(
    , FileThatIsNotText,
    ::testing::Values(NotTextCase{"OneMegabyteOfRandomBytes", randomBytes(1 << 20, true)},
                      NotTextCase{"RandomBytesWithoutNul", randomBytes(64 * 1024, false)},
                      NotTextCase{"WordsWithNulBytes", QByteArray("apple\0\nzebra\nyak\n", 17)}),
    [](const auto &info) { return std::string(info.param.name); });

// The same five records, written by different editors.
const QStringList FrenchRecords = {
    "abduct enlever de force", QStringLiteral("benign bénin"), QStringLiteral("credible crédible"),
    QStringLiteral("deduce déduire"), QStringLiteral("elude s\u2019esquiver")};

QByteArray lines(const QStringList &records, QByteArray (*encode)(const QString &))
{
    QByteArray bytes;
    for (const QString &record : records)
        bytes += encode(record) + "\r\n";
    return bytes;
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

QByteArray windows1252(const QString &text)
{
    QByteArray bytes = text.toLatin1();
    // toLatin1 turns U+2019 into '?', and it is swapped for 0x92. No record holds a real '?' that
    // would be swapped too.
    bytes.replace("?", "\x92"); // the only character outside Latin-1 here is U+2019
    return bytes;
}

struct EncodingCase {
    const char *name;
    QByteArray bytes;
};

void PrintTo(const EncodingCase &c, std::ostream *os)
{
    *os << c.name;
}

class WordListFile : public WordImportTest, public ::testing::WithParamInterface<EncodingCase>
{
};

TEST_P(WordListFile, IsReadInItsEncodingAndImportedWithItsLetters)
{
    answerOpenDialog(writeFile("french.txt", GetParam().bytes));
    click(w<QPushButton>("Load_Btn"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // Every encoding must read back as the same five records, joined by LF.
    EXPECT_EQ(memo(), FrenchRecords.join(u'\n'));

    click(w<QCheckBox>("NativeMeanings_Chk"));
    import();
    // With NativeMeanings_Chk checked, the text after the first space becomes the native meaning.
    // For example, "abduct enlever de force" gives the word abduct and the native meaning "enlever
    // de force".
    EXPECT_EQ(newWords(), "abduct\nbenign\ncredible\ndeduce\nelude");
    EXPECT_EQ(value("SELECT group_concat(Word || ' ' || NativeMeanings, '/') FROM Words WHERE "
                    "Word IN ('abduct','benign','credible','deduce','elude')"),
              FrenchRecords.join(u'/'));
}

INSTANTIATE_TEST_SUITE_P(
    , WordListFile,
    ::testing::Values(
        EncodingCase{"Utf8", lines(FrenchRecords, utf8)},
        EncodingCase{"Utf8WithByteOrderMark", "\xef\xbb\xbf" + lines(FrenchRecords, utf8)},
        EncodingCase{"Windows1252", lines(FrenchRecords, windows1252)},
        EncodingCase{"Utf8WithOneWindows1252Line",
                     lines(FrenchRecords.mid(0, 3), utf8) +
                         windows1252(FrenchRecords[3]) + "\r\n" +
                         lines(FrenchRecords.mid(4), utf8)}),
    [](const auto &info) { return std::string(info.param.name); });

struct CharacterCase {
    const char *name;
    QString word;
    // The expected number of characters, counted as SQLite's length() counts them.
    int length;
};

void PrintTo(const CharacterCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImportedWordLength : public WordImportTest,
                           public ::testing::WithParamInterface<CharacterCase>
{
};

// A character outside the Basic Multilingual Plane is one character, as the engine counts it.
TEST_P(ImportedWordLength, CountsCharactersAsTheEngineDoes)
{
    const CharacterCase &c = GetParam();
    // The word is pasted as the first part of a line, before a definition.
    paste(c.word + " a definition");
    import();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(newWords(), c.word);
    // Only the imported word has IsChanged=1, because every seeded row has 0.
    EXPECT_EQ(value("SELECT Word FROM Words WHERE IsChanged=1"), c.word);
    // The stored Length column must equal length(Word). For example, "smile" plus an emoji is 7
    // UTF-16 units, but the expected length is 6.
    EXPECT_EQ(value("SELECT Length || '/' || length(Word) FROM Words WHERE IsChanged=1"),
              QStringLiteral("%1/%1").arg(c.length));
}

INSTANTIATE_TEST_SUITE_P(
    , ImportedWordLength,
    ::testing::Values(CharacterCase{"Ascii", "abduct", 6},
                      CharacterCase{"LatinLetter", QStringLiteral("café"), 4},
                      CharacterCase{"Emoji", QStringLiteral("smile\U0001F600"), 6},
                      CharacterCase{"ThirtyTwoEndingInEmoji",
                                    QString(31, u'a') + QStringLiteral("\U0001F600"), 32}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WordImportTest, AFileOverFiftyMegabytesIsRefused)
{
    paste("kept");
    const QString path = writeFile("huge.txt", "big");
    QFile f(path);
    // Resizing makes the file one byte larger than the limit without writing its contents.
    ASSERT_TRUE(f.resize(TWordImport_Frm::MaxFileSize + 1));
    answerOpenDialog(path);
    click(w<QPushButton>("Load_Btn"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("huge.txt") && messages[0].contains("50 MB"));
    // The refused load leaves the text already in the memo untouched.
    EXPECT_EQ(memo(), "kept");
}

TEST_F(WordImportTest, AStoreErrorStopsTheImportAndKeepsWhatWasImported)
{
    paste("first\n" + QString(40, u'w') + "\nlast");
    // The handler is called directly so that its exception reaches the test. The 40-letter word
    // stops the run after "first".
    EXPECT_THROW(dlg->Import_BtnClick(), std::exception);
    EXPECT_EQ(value("SELECT count(*) FROM Words WHERE Word IN ('first','last')"), "1");
    // The busy cursor is restored even though the import threw.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    paste("last");
    import(); // a later import runs
    // "last" is added beneath the earlier "first", because the memo is not cleared.
    EXPECT_EQ(newWords(), "first\nlast");
}

TEST_F(WordImportTest, AnOverLongWordIsNamedWithItsLineAndTheWordsBeforeItStay)
{
    const QString longWord = QString(38, u'w');
    paste("first\n9lives\n\n" + longWord + " a definition\nlast");
    try {
        dlg->Import_BtnClick();
        FAIL() << "no error";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.message(),
                  "The word \"" + longWord +
                      "\" (line 4 of the word list) could not be "
                      "imported: Word takes at most 32 characters; the value has 38\nThe "
                      "words before it have been imported.");
    }
    EXPECT_EQ(newWords(), "first");
    EXPECT_EQ(value("SELECT count(*) FROM Words WHERE Word IN ('first','last')"), "1");
}

// ---- the learning window's command ----

class ImportListCommand : public WindowFixture
{
protected:
    // Presses "Import My Word List" on the settings page; `drive` acts in the open dialog.
    void runImportDialog(std::function<void(TWordImport_Frm *)> drive)
    {
        // The window is shown so that its settings page and button can be clicked.
        win->show();
        win->Word_PC->setCurrentWidget(win->Config_TS);
        bool driven = false;
        // The queued call runs inside the modal dialog's event loop, because clicking
        // ImportList_Btn blocks until the dialog closes. WordImport_Frm points to the open dialog.
        QTimer::singleShot(0, win.get(), [&] {
            ASSERT_NE(WordImport_Frm, nullptr);
            // A failed step must not leave the modal dialog waiting.
            const auto closeAnyway = qScopeGuard([] {
                // A failed ASSERT leaves the lambda early, and this guard then rejects the dialog
                // so the click can return.
                if (WordImport_Frm && WordImport_Frm->isVisible())
                    WordImport_Frm->reject();
            });
            WordImport_Frm->activateWindow(); // a window manager does this for a new dialog
            ASSERT_TRUE(QTest::qWaitForWindowActive(WordImport_Frm));
            drive(WordImport_Frm);
            driven = true;
        });
        click(win->ImportList_Btn);
        // `driven` is true only if every step of `drive` ran. After the dialog closes,
        // WordImport_Frm must be null again.
        EXPECT_TRUE(driven);
        EXPECT_EQ(WordImport_Frm, nullptr);
    }
    QStringList editPageNames() const
    {
        return {win->UserList1_Chk->text(), win->UserList2_Chk->text(),
                win->UserList3_Chk->text(), win->UserList4_Chk->text()};
    }
    // The whole names: a box shortens a long one and keeps it whole in its hint.
    QStringList selectionDialogNames() const
    {
        QStringList names;
        // BookCheck_9 to BookCheck_12 are the four user-list boxes.
        for (int n = 9; n <= 12; ++n)
            names << dialog->FindCheckBox(QStringLiteral("BookCheck_%1").arg(n))->toolTip();
        return names;
    }
};

TEST_F(ImportListCommand, ARenamedListReachesTheEditPageAndTheSelectionDialogAndOutlivesARestart)
{
    start();
    const QStringList before = {"My List 1", "My List 2", "My List 3", "My List 4"};
    ASSERT_EQ(editPageNames(), before);
    QStringList shownInDialog;
    runImportDialog([&](TWordImport_Frm *d) {
        chooseTarget(d, 2);
        shownInDialog << child<QLineEdit>(d, "WordListName_Edt")->text();
        typeName(d, "Kitchen");
        paste(d, "quince a fruit\nspatula");
        click(child<QToolButton>(d, "Import_Btn"));
        click(child<QToolButton>(d, "Close_Btn"));
    });
    // The dialog first shows list 2's default name.
    EXPECT_EQ(shownInDialog, QStringList({"My List 2"}));
    const QStringList after = {"My List 1", "Kitchen", "My List 3", "My List 4"};
    EXPECT_EQ(editPageNames(), after);
    EXPECT_EQ(selectionDialogNames(), after);
    // UserListName is indexed here by list number, so index 2 is list 2.
    EXPECT_EQ(win->BasicParams.UserListName[2], "Kitchen");
    EXPECT_EQ(dbValue("SELECT count(*) FROM Words WHERE IsInUserList2=1 AND Word IN "
                      "('quince','spatula')")
                  .toInt(),
              2);

    // After a restart, the renamed list is read back from the settings file.
    stop();
    start();
    EXPECT_EQ(editPageNames(), after);
    EXPECT_EQ(selectionDialogNames(), after);
    EXPECT_TRUE(readSettings().contains("UserListName_2=Kitchen"));
    runImportDialog([&](TWordImport_Frm *d) {
        chooseTarget(d, 2);
        shownInDialog << child<QLineEdit>(d, "WordListName_Edt")->text();
        d->close();
    });
    EXPECT_EQ(shownInDialog.last(), "Kitchen");
}

TEST_F(ImportListCommand, NamesSavedBeforeTheFrameCloseBoxStillReachTheWindow)
{
    start();
    runImportDialog([&](TWordImport_Frm *d) {
        chooseTarget(d, 3);
        typeName(d, "Saved by Import");
        // Even with an empty list, the import saves list 3's name before it reports the empty
        // list.
        click(child<QToolButton>(d, "Import_Btn")); // empty list: the name is saved all the same
        chooseTarget(d, 4);
        typeName(d, "Never saved");
        // The frame's close box drops list 4's new name, so the window keeps "My List 4".
        d->close();
    });
    EXPECT_EQ(messages, QStringList({"There is no word list to import!"}));
    EXPECT_EQ(editPageNames(),
              QStringList({"My List 1", "My List 2", "Saved by Import", "My List 4"}));
    EXPECT_EQ(selectionDialogNames()[2], "Saved by Import");
}

} // namespace
