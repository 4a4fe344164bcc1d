/*
 * Dialog in which the learner picks word lists, filters and an order, and which turns them into a
 * word-set condition. CurrentState reads the widgets, visibility included, into a WordSetState;
 * OK_BtnClick hands it to BuildWordSetCondition and either keeps the result in Condition and
 * GREListSelected or refuses the bad filter value. RestoreCondition ticks the list boxes named in
 * an earlier condition, and the More button folds or unfolds the user lists, filters and order
 * while resizing the dialog. An event filter on the dialog and all its children previews keys,
 * cycles operators on double-click and drives the hint labels.
 */
#include "uSelectWords.h"

#include "MessageBox.h"
#include "WheelFocus.h"
#include "ui_uSelectWords.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QUrl>

// Global instance pointer; nothing here sets it beyond null.
TSelectWords_Frm *SelectWords_Frm = nullptr;

// Opened with the desktop services when the URL label is clicked.
const char *const TSelectWords_Frm::MakerHomePage = "http://www.lexomantis.example/";

namespace
{

// The hint labels rest in grey and turn green while the pointer is over the URL label or a hint.
const QColor HintGrey(0x80, 0x80, 0x80);
const QColor HintGreen(0x00, 0x80, 0x00);

// Sizes the font in pixels rather than points, with bold and italic set explicitly.
QFont pixelFont(const QString &family, int pixels, bool bold = false, bool italic = false)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Only WindowText changes, the colour a label draws its text in.
void setTextColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

int rightEdge(const QWidget *w)
{
    return w->x() + w->width();
}

} // namespace

// setupUi first creates the widgets every later step looks up; list boxes are ticked by
// RestoreCondition before FormCreate folds the options away, since visibility is read only later
// by CurrentState. The tick source starts at TickCount, so the Random order varies.
TSelectWords_Frm::TSelectWords_Frm(QWidget *owner, const QString &condition)
    : QDialog(owner), ui(std::make_unique<Ui::TSelectWords_Frm>()), tickSource(&TickCount)
{
    ui->setupUi(this);
    SetupControls();
    SetupConnections();
    RestoreCondition(condition);
    FormCreate();
}

TSelectWords_Frm::~TSelectWords_Frm() = default;

void TSelectWords_Frm::SetupControls()
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 14));

    ui->OK_Btn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ui->Cancel_Btn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    // The operator labels are bold and larger; a double-click on one cycles its operator through
    // eventFilter.
    for (QLabel *op : {ui->LengthOp_Lab, ui->CountOp_Lab, ui->GREOp_Lab, ui->FrequencyLevelOp_Lab})
        op->setFont(pixelFont(font().family(), 15, true));

    for (QLabel *hint : {ui->HintA_Lab, ui->HintB_Lab, ui->HintC_Lab}) {
        hint->setFont(pixelFont(QStringLiteral("Times New Roman"), 15, true));
        setTextColor(hint, HintGrey);
        // Resized after the font change so the bold text fits.
        hint->adjustSize();
    }
    ui->URL_Lab->setFont(pixelFont(QStringLiteral("Times New Roman"), 13, false, true));
    setTextColor(ui->URL_Lab, HintGrey);
    ui->URL_Lab->adjustSize();

    // The button ids are the OrderItem values, so checkedId gives the order item directly.
    orderButtons = new QButtonGroup(this);
    orderButtons->addButton(ui->OrderItem_0, OrderAtoZ);
    orderButtons->addButton(ui->OrderItem_1, OrderZtoA);
    orderButtons->addButton(ui->OrderItem_2, OrderRandom);
    orderButtons->addButton(ui->OrderItem_3, OrderReverse);

    // As on the window's pages: the wheel changes a list only once the learner is in it.
    TakeWheelOnlyWithFocus(this);

    // Key preview: the dialog sees keys before the focused control does.
    installEventFilter(this);
    // Only widgets that exist now get the filter; one created later escapes the key preview and
    // the label handling.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void TSelectWords_Frm::SetupConnections()
{
    // The dialog closes only when a condition was built; a refused value keeps it open.
    connect(ui->OK_Btn, &QPushButton::clicked, this, [this] {
        if (OK_BtnClick())
            accept();
    });
    connect(ui->Cancel_Btn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->More_Btn, &QToolButton::clicked, this, &TSelectWords_Frm::More_BtnClick);
    connect(ui->LearnLevel_Cbo, &QComboBox::currentIndexChanged, this,
            &TSelectWords_Frm::LearnLevel_CboChange);
}

void TSelectWords_Frm::SetTickSource(std::function<quint64()> source)
{
    // An empty function brings back TickCount, so tickSource is never empty when CurrentState
    // calls it.
    tickSource = source ? std::move(source) : std::function<quint64()>(&TickCount);
}

// The name match ignores case; the first matching descendant wins, and null means none.
QCheckBox *TSelectWords_Frm::FindCheckBox(const QString &name) const
{
    for (QCheckBox *box : findChildren<QCheckBox *>())
        if (box->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return box;
    return nullptr;
}

QComboBox *TSelectWords_Frm::FindComboBox(const QString &name) const
{
    for (QComboBox *box : findChildren<QComboBox *>())
        if (box->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return box;
    return nullptr;
}

// The qualifier reaches the free function, which this member's name hides.
QString TSelectWords_Frm::NextCompareOp(const QString &op)
{
    return ::NextCompareOp(op);
}

int TSelectWords_Frm::OrderItemIndex() const
{
    // -1 when no order button is checked, which OrderClause turns into no order clause.
    return orderButtons->checkedId();
}

void TSelectWords_Frm::SetOrderItemIndex(int item)
{
    // An id with no button leaves the current choice as it is.
    if (QAbstractButton *b = orderButtons->button(item))
        b->setChecked(true);
}

// isVisibleTo asks whether each group would show with the dialog, so the state is right even while
// the dialog itself is hidden.
WordSetState TSelectWords_Frm::CurrentState() const
{
    WordSetState s;
    s.collegeShown = ui->College_Grp->isVisibleTo(this);
    s.greShown = ui->GroupBox_GRE->isVisibleTo(this);
    s.userListsShown = ui->UserList_Grp->isVisibleTo(this);
    s.filtersShown = ui->Filters_Grp->isVisibleTo(this);
    s.orderShown = ui->Order_Grp->isVisibleTo(this);

    for (int n = 0; n < WordListCount; ++n) {
        const QCheckBox *check = FindCheckBox(QStringLiteral("BookCheck_%1").arg(n));
        if (!check)
            continue;
        const QComboBox *combo = FindComboBox(QStringLiteral("SelectCbo_%1").arg(n));
        const QWidget *group = check->parentWidget();
        WordListState &list = s.lists[size_t(n)];
        // A list counts only with its combo and a visible group: a ticked user list stays out
        // while More Options is folded.
        list.ticked = check->isChecked() && combo && group && group->isVisibleTo(this);
        // Text typed over the item counts as "Exclude".
        list.include =
            combo && combo->currentIndex() == 0 && combo->currentText() == combo->itemText(0);
    }

    s.hasBeenModified = ui->HasBeenModified_Chk->isChecked();
    // Rows follow the NumericFilter order, so row f matches NumericFilterColumn(f) in the builder.
    const struct {
        QCheckBox *check;
        QLabel *op;
        QComboBox *value;
    } numeric[NumericFilterCount] = {
        {ui->WordLength_Chk, ui->LengthOp_Lab, ui->Length_Cbo},
        {ui->ShowCount_Chk, ui->CountOp_Lab, ui->Count_Cbo},
        {ui->GRETestTimes_Chk, ui->GREOp_Lab, ui->GRETestTimes_Cbo},
        {ui->FrequencyLevel_Chk, ui->FrequencyLevelOp_Lab, ui->FrequencyLevel_Cbo},
    };
    for (int f = 0; f < NumericFilterCount; ++f)
        s.numeric[size_t(f)] = {numeric[f].check->isChecked(), numeric[f].op->text(),
                                numeric[f].value->currentText()};
    s.learnLevelTicked = ui->LearnLevel_Chk->isChecked();
    s.learnLevelItem = ui->LearnLevel_Cbo->currentIndex();

    s.orderItem = OrderItemIndex();
    // Read on each call, so two OK presses a moment apart can pick different Random clauses.
    s.tickCount = tickSource();
    return s;
}

bool TSelectWords_Frm::OK_BtnClick()
{
    const WordSetState state = CurrentState();
    const WordSetBuildResult built = BuildWordSetCondition(state);
    // The build fails only on a filter, so badFilter indexes a real filter here; Condition and
    // GREListSelected keep their earlier values.
    if (!built.ok) {
        RefuseValue(built.badFilter, state.numeric[size_t(built.badFilter)].value);
        return false;
    }
    Condition = built.condition;
    GREListSelected = built.greListSelected;
    return true;
}

void TSelectWords_Frm::RefuseValue(int filter, const QString &value)
{
    QCheckBox *const checks[NumericFilterCount] = {ui->WordLength_Chk, ui->ShowCount_Chk,
                                                   ui->GRETestTimes_Chk, ui->FrequencyLevel_Chk};
    QComboBox *const values[NumericFilterCount] = {ui->Length_Cbo, ui->Count_Cbo,
                                                   ui->GRETestTimes_Cbo, ui->FrequencyLevel_Cbo};
    // The check box caption names the filter in the message, and the value shows trimmed: " 5a "
    // appears as "5a".
    const QString caption = checks[filter]->text();
    platform::messageBox(this,
                         QStringLiteral("\"%1\" needs a whole number, such as 5.\n"
                                        "\"%2\" is not a whole number.")
                             .arg(caption, value.trimmed()),
                         windowTitle(), platform::MsgButtons::Ok, platform::MsgIcon::Information);
    // Focus goes back to the refused combo with its text selected, so typing replaces it.
    values[filter]->setFocus();
    if (QLineEdit *edit = values[filter]->lineEdit())
        edit->selectAll();
}

void TSelectWords_Frm::RestoreCondition(const QString &condition)
{
    for (int n = 0; n < WordListCount; ++n) {
        QCheckBox *check = FindCheckBox(QStringLiteral("BookCheck_%1").arg(n));
        if (!check)
            continue;
        QComboBox *combo = FindComboBox(QStringLiteral("SelectCbo_%1").arg(n));
        const QString column = ListColumn(n);
        int item = -1;
        // A plain substring search rather than parsing: "=True" is tried first and selects item 0,
        // "=False" item 1. Only the list boxes are restored; filters and order keep their designed
        // state, and boxes of lists not named are not unticked.
        if (condition.contains(column + QStringLiteral("=True")))
            item = 0;
        else if (condition.contains(column + QStringLiteral("=False")))
            item = 1;
        if (item < 0)
            continue;
        check->setChecked(true);
        if (combo)
            combo->setCurrentIndex(item);
    }
}

void TSelectWords_Frm::SetUserListNames(const QStringList &names)
{
    // Names go to lists 9 to 12, the four user lists; names past the fourth are ignored, and lists
    // without a name keep their caption.
    for (int i = 0; i < 4 && i < names.size(); ++i)
        if (QCheckBox *check = FindCheckBox(QStringLiteral("BookCheck_%1").arg(9 + i))) {
            // The box keeps its place beside the list's combo: a longer name is shortened
            // with an ellipsis, and the whole name is its hint.
            const QStyle *style = check->style();
            // Room for text is the box width less the indicator, the gap after it and 2 pixels.
            const int room = check->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check) -
                             style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check) - 2;
            check->setText(check->fontMetrics().elidedText(names[i], Qt::ElideRight, room));
            check->setToolTip(names[i]);
        }
}

void TSelectWords_Frm::ShowMoreOptions(bool show)
{
    // Steps come from the layout on each call: the width from how far the user-list group reaches
    // past the GRE group, the height from the filters group. Showing twice in a row would grow
    // twice; More_BtnClick keeps the arrow text and the state in step.
    const int widthStep = rightEdge(ui->UserList_Grp) - rightEdge(ui->GroupBox_GRE);
    const int heightStep = ui->Filters_Grp->height();
    QWidget *const options[] = {ui->Filters_Grp, ui->UserList_Grp, ui->Order_Grp, ui->HintA_Lab,
                                ui->HintB_Lab,   ui->HintC_Lab,    ui->URL_Lab};
    for (QWidget *w : options)
        w->setVisible(show);
    // Grows to the right and downward: the top-left corner stays.
    if (show)
        resize(width() + widthStep, height() + heightStep);
    else
        resize(width() - widthStep, height() - heightStep);
}

void TSelectWords_Frm::More_BtnClick()
{
    // "-->" stands for folded: a click unfolds and flips the arrow, and the other way round.
    if (ui->More_Btn->text() == QLatin1String("-->")) {
        ShowMoreOptions(true);
        ui->More_Btn->setText(QStringLiteral("<--"));
    } else {
        ShowMoreOptions(false);
        ui->More_Btn->setText(QStringLiteral("-->"));
    }
}

void TSelectWords_Frm::HighlightHints(bool highlight)
{
    for (QLabel *hint : {ui->HintA_Lab, ui->HintB_Lab, ui->HintC_Lab})
        setTextColor(hint, highlight ? HintGreen : HintGrey);
}

void TSelectWords_Frm::GREOp_LabDblClick(QLabel *sender)
{
    if (sender)
        sender->setText(NextCompareOp(sender->text()));
}

void TSelectWords_Frm::LearnLevel_CboChange()
{
    // The tooltip carries the whole selected item text.
    ui->LearnLevel_Cbo->setToolTip(ui->LearnLevel_Cbo->currentText());
}

void TSelectWords_Frm::URL_LabClick()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(MakerHomePage)));
}

void TSelectWords_Frm::URL_LabMouseEnter()
{
    HighlightHints(true);
}

void TSelectWords_Frm::URL_LabMouseLeave()
{
    HighlightHints(false);
}

void TSelectWords_Frm::FormCreate()
{
    // The full size, with every option shown.
    resize(rightEdge(ui->UserList_Grp) + ui->College_Grp->x(),
           ui->Filters_Grp->y() + ui->Filters_Grp->height() + ui->College_Grp->y());
    // Centred on the primary screen, and left where it is when there is none.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    // Condition stays empty until OK builds one.
    Condition.clear();
    // Folds from the full size by the same steps an unfold adds, so the dialog opens folded.
    ShowMoreOptions(false);
}

void TSelectWords_Frm::FormShow()
{
    // Reset on each show, so a dialog shown again without OK reports no earlier GRE choice.
    GREListSelected = false;
    // The URL label shows only along with the filters group.
    ui->URL_Lab->setVisible(ui->Filters_Grp->isVisibleTo(this));
}

void TSelectWords_Frm::FormClose(int result)
{
    // Only an accepted dialog asks for the freeze; rejecting emits nothing.
    if (result == QDialog::Accepted)
        emit freezeRequested();
}

void TSelectWords_Frm::FormKeyDown(int &key, Qt::KeyboardModifiers)
{
    // Zeroing Escape makes eventFilter swallow it, so Escape does not reject the dialog; Cancel
    // still does.
    if (key == Qt::Key_Escape)
        key = 0;
}

void TSelectWords_Frm::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system; FormShow runs only when the application
    // shows the dialog.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TSelectWords_Frm::done(int result)
{
    // accept and reject both pass through done, so FormClose sees each result before the dialog
    // closes.
    FormClose(result);
    QDialog::done(result);
}

bool TSelectWords_Frm::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Popups of the combo boxes are windows of their own and keep their Escape.
        const auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w->window() != this)
            break;
        auto *ke = static_cast<QKeyEvent *>(event);
        int key = ke->key();
        FormKeyDown(key, ke->modifiers());
        // Key 0 consumes the event before the focused control or the dialog's own key handling
        // sees it; other keys go on.
        if (key == 0)
            return true;
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (auto *label = qobject_cast<QLabel *>(watched);
            label && (label == ui->LengthOp_Lab || label == ui->CountOp_Lab ||
                      label == ui->GREOp_Lab || label == ui->FrequencyLevelOp_Lab)) {
            // Consumed, so the label does no further handling of the double-click.
            GREOp_LabDblClick(label);
            return true;
        }
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        // Enter and Leave are passed on after the colour change.
        if (watched == ui->URL_Lab || watched == ui->HintA_Lab || watched == ui->HintB_Lab ||
            watched == ui->HintC_Lab) {
            if (event->type() == QEvent::Enter)
                URL_LabMouseEnter();
            else
                URL_LabMouseLeave();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == ui->URL_Lab) {
            const auto *me = static_cast<QMouseEvent *>(event);
            // A click counts only when the left button is released inside the label, so pressing
            // and dragging off cancels it.
            if (me->button() == Qt::LeftButton &&
                ui->URL_Lab->rect().contains(me->position().toPoint()))
                URL_LabClick();
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
