// Input the learner gives while the window steps to a word, draws it, pronounces it or writes a
// grade: queued as the window system queues it, from a thread of its own as a keyboard would, it
// is handled after that work, in the order given, on the word that was shown when it was given.
#include "WindowFixture.h"

#include "FocusFrame.h"
#include "QtPrinters.h"
#include "SqlDataSet.h"
#include "uMain.h"
#include "uWordDM.h"

#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QPointer>
#include <QDialog>
#include <QMap>
#include <QRegularExpression>
#include <QTest>
#include <chrono>
#include <functional>
#include <qpa/qwindowsysteminterface.h>
#include <thread>

namespace
{

enum class In { PgDn, PgUp, NextClick, KeypadPlus, LevelClick, Keypad1, Keypad3, RadioMastered, F9, AltF4 };

const char *inputName(In in)
{
    switch (in) {
    case In::PgDn: return "PgDn";
    case In::PgUp: return "PgUp";
    case In::NextClick: return "NextClick";
    case In::KeypadPlus: return "KeypadPlus";
    case In::LevelClick: return "LevelClick";
    case In::Keypad1: return "Keypad1";
    case In::Keypad3: return "Keypad3";
    case In::RadioMastered: return "RadioMastered";
    case In::F9: return "F9";
    case In::AltF4: return "AltF4";
    }
    return "?";
}

// Six words in the set's order, of different levels.
const QStringList kWords = {QStringLiteral("abduct"),    QStringLiteral("accredit"),
                            QStringLiteral("adversity"), QStringLiteral("affect"),
                            QStringLiteral("aqueduct"),  QStringLiteral("artifact")};
const QStringList kLevels = {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B"),
                             QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")};

TColor levelColour(const QString &level)
{
    return level == QLatin1String("A") ? TColor(0x008000)
           : level == QLatin1String("B") ? TColor(0x646464)
           : level == QLatin1String("C") ? TColor(0x4080FF)
                                         : clBlack;
}

// What the learner's inputs do to the words, one after the other.
struct Model {
    int cur = 0;
    QMap<QString, QString> level;
    QMap<QString, int> count;
    bool closed = false;

    void step(int by)
    {
        cur += by;
        ++count[kWords.at(cur)];
    }
    void apply(In in)
    {
        if (closed)
            return;
        const QString word = kWords.at(cur);
        switch (in) {
        case In::PgDn:
        case In::NextClick:
        case In::KeypadPlus: step(1); break;
        case In::PgUp: step(-1); break;
        case In::LevelClick:
            level[word] = level[word] == QLatin1String("A")   ? QStringLiteral("B")
                          : level[word] == QLatin1String("B") ? QStringLiteral("C")
                                                              : QStringLiteral("A");
            break;
        case In::Keypad1: level[word] = QStringLiteral("A"); break;
        case In::Keypad3: level[word] = QStringLiteral("C"); break;
        case In::RadioMastered: level[word] = QStringLiteral("A"); break;
        case In::F9: break;
        case In::AltF4: closed = true; break;
        }
    }
};

struct Case {
    std::string name;
    In first;
    In second;
    int apartMs;
};

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (int apart : {0, 100, 200})
        for (In first : {In::PgDn, In::LevelClick, In::Keypad1, In::Keypad3, In::RadioMastered})
            for (In second : {In::PgDn, In::PgUp, In::NextClick, In::KeypadPlus, In::F9, In::AltF4})
                cases.push_back({std::string(inputName(first)) + "Then" + inputName(second) + "_" +
                                     std::to_string(apart) + "ms",
                                 first, second, apart});
    return cases;
}

// Closes the selection dialog as soon as it shows, as a learner who changes nothing.
class DialogCanceller : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *d = qobject_cast<QDialog *>(watched))
                QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

class InputDuringMoveTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        for (int i = 0; i < kWords.size(); ++i)
            extraSql << QStringLiteral("UPDATE Words SET LearnLevel='%1' WHERE Word='%2'")
                            .arg(kLevels.at(i), kWords.at(i));
    }

    // Starts on kWords[start] with the property page showing and the real pause before the
    // pronunciation.
    void startOn(int start)
    {
        startShownOn(kWords.at(start));
        win->SoundPauseMs = 400;
        win->Word_PC->setCurrentWidget(win->Property_TS);
        win->JumpTo_Edt->setFocus();
        QCoreApplication::processEvents();
        model.cur = start;
        for (int i = 0; i < kWords.size(); ++i) {
            model.level[kWords.at(i)] = kLevels.at(i);
            model.count[kWords.at(i)] = wordValue(kWords.at(i), QStringLiteral("ShowCount")).toInt();
        }
        startRecNo = dm->Word_Q->recNo();
    }

    // How the window system hands the input over; safe from any thread. Positions are worked
    // out here, on the window's thread.
    std::function<void()> queued(In in)
    {
        QWindow *w = win->windowHandle();
        auto key = [w](Qt::Key k, Qt::KeyboardModifiers m = {}, QString text = {}) {
            return [=] {
                QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                    w, QEvent::KeyPress, k, m, text);
                QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                    w, QEvent::KeyRelease, k, m, text);
            };
        };
        auto click = [this, w](QWidget *target, QPoint at) {
            const QPointF local = target->mapTo(win.get(), at);
            const QPointF global = target->mapToGlobal(at);
            return [=] {
                QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                    w, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
                QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                    w, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
            };
        };
        auto centre = [](QWidget *target) { return target->rect().center(); };
        switch (in) {
        case In::PgDn: return postKeys ? postKeys : key(Qt::Key_PageDown);
        case In::PgUp: return key(Qt::Key_PageUp);
        case In::NextClick: return click(win->Next_Btn, centre(win->Next_Btn));
        case In::KeypadPlus: return key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
        case In::LevelClick: return click(win->WordLevel_Btn, centre(win->WordLevel_Btn));
        case In::Keypad1: return key(Qt::Key_1, Qt::KeypadModifier, QStringLiteral("1"));
        case In::Keypad3: return key(Qt::Key_3, Qt::KeypadModifier, QStringLiteral("3"));
        case In::RadioMastered: {
            QAbstractButton *mastered = win->LearnLevel_Btns->button(0);
            return click(mastered, QPoint(5, mastered->height() / 2));
        }
        case In::F9: return key(Qt::Key_F9);
        case In::AltF4:
            return [w] {
                QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(w);
            };
        }
        return [] {};
    }

    // Gives the inputs apartMs apart from another thread while the window works, then lets the
    // window finish what they started (the pronunciation's pause included).
    void give(const QList<In> &inputs, int apartMs)
    {
        std::vector<std::function<void()>> sends;
        for (In in : inputs) {
            sends.push_back(queued(in));
            model.apply(in);
        }
        DialogCanceller canceller;
        dialog->installEventFilter(&canceller);
        std::atomic<bool> done = false;
        std::thread keyboard([&] {
            for (size_t i = 0; i < sends.size(); ++i) {
                if (i > 0 && apartMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(apartMs));
                sends[i]();
            }
            done = true;
        });
        while (!done)
            QTest::qWait(5);
        keyboard.join();
        QTest::qWait(800);
        dialog->removeEventFilter(&canceller);
    }

    // The data set, the card, the position label, the bound controls and the frame all show the
    // word the model stands on.
    void expectOneWordShown()
    {
        const QString word = kWords.at(model.cur);
        SCOPED_TRACE(word.toStdString());
        EXPECT_EQ(win->GetCurrentWord(), word);
        EXPECT_EQ(win->RichWord_Lab->text()
                      .remove(QRegularExpression(QStringLiteral("<[^>]*>")))
                      .remove(QLatin1Char('.')),
                  word);
        EXPECT_EQ(dm->Word_Q->recNo(), startRecNo + model.cur - startIndex);
        EXPECT_TRUE(win->WordIndex_Lab->text().startsWith(QString::number(dm->Word_Q->recNo()) + u'/'))
            << win->WordIndex_Lab->text().toStdString();
        EXPECT_EQ(win->EnglishMeanings_Memo->toPlainText(),
                  wordValue(word, QStringLiteral("EnglishMeanings")).toString());
        EXPECT_EQ(win->ShowCount_DBText->text(), QString::number(model.count[word]));
        EXPECT_EQ(win->LearnLevel_Btns->checkedId(), int(model.level[word].at(0).unicode() - 'A'));
        EXPECT_EQ(win->LevelFrame->PenColor(), levelColour(model.level[word]));
    }

    // What the database holds once the window has closed: every grade on its word, every word
    // stepped onto counted once.
    void expectStored()
    {
        for (const QString &word : kWords) {
            SCOPED_TRACE(word.toStdString());
            EXPECT_EQ(wordValue(word, QStringLiteral("LearnLevel")).toString(), model.level[word]);
            EXPECT_EQ(wordValue(word, QStringLiteral("ShowCount")).toInt(), model.count[word]);
        }
    }

    Model model;
    // When set, PgDn is posted to the focused control in place of the window system's queue.
    std::function<void()> postKeys;
    int startIndex = 0;
    int startRecNo = 0;
};

class InputPairTest : public InputDuringMoveTest, public ::testing::WithParamInterface<Case>
{
};

TEST_P(InputPairTest, IsHandledAfterTheStepOnTheWordShownWhenItWasGiven)
{
    const Case &c = GetParam();
    // Each spacing starts on another word, so the graded word is at another level each time.
    startIndex = c.apartMs / 100;
    startOn(startIndex);
    give({In::PgDn, c.first, c.second}, c.apartMs);

    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(win->isVisible(), !model.closed);
    if (!model.closed)
        expectOneWordShown();
    stop();
    expectStored();
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputPairTest, ::testing::ValuesIn(allCases()),
                         [](const auto &info) { return info.param.name; });

// A held PgDn over words of different levels: the keyboard repeats faster than a word is drawn
// and pronounced. Keys may also come posted by another part of the program rather than queued by
// the window system; those wait for the move as well.
struct Repeat {
    std::string name;
    int everyMs;
    bool posted;
};

class HeldKeyTest : public InputDuringMoveTest, public ::testing::WithParamInterface<Repeat>
{
};

TEST_P(HeldKeyTest, CountsEveryWordSteppedOntoOnceAndEndsOnOneWord)
{
    startOn(0);
    if (GetParam().posted) {
        QPointer<QWidget> target = QApplication::focusWidget();
        ASSERT_TRUE(target);
        postKeys = [target] {
            for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(target, new QKeyEvent(t, Qt::Key_PageDown, Qt::NoModifier));
        };
    }
    give(QList<In>(kWords.size() - 1, In::PgDn), GetParam().everyMs);

    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    expectOneWordShown();
    EXPECT_EQ(win->GetCurrentWord(), kWords.last());
    stop();
    expectStored();
}

INSTANTIATE_TEST_SUITE_P(Repeats, HeldKeyTest,
                         ::testing::Values(Repeat{"Every0ms", 0, false}, Repeat{"Every30ms", 30, false},
                                           Repeat{"Every120ms", 120, false},
                                           Repeat{"PostedEvery0ms", 0, true},
                                           Repeat{"PostedEvery30ms", 30, true}),
                         [](const auto &info) { return info.param.name; });
