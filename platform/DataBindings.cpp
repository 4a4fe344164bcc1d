/*
 * Binds Qt widgets to one field of a DataSource's current row, and supplies a navigator bar for
 * the source's data set. Each binding subclass implements load() to copy the field's display text
 * into its widget. reload() runs load() with m_loading set, so the signals the widget fires while
 * being filled are ignored. User input goes through write(), which sets m_writing so that the
 * source's recordChanged echo does not reload the widget being edited. A refused write makes the
 * binding reload the stored value. DataNavigator turns its seven buttons into data set moves and
 * edit-state calls, and recomputes which buttons are enabled when the set, the row or the state
 * changes.
 */
#include "DataBindings.h"

#include "MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

// ---- FieldBinding ----

FieldBinding::FieldBinding(DataSource *source, const QString &fieldName, QWidget *widget)
    : QObject(widget), m_source(source), m_fieldName(fieldName)
{
    // With no source, nothing is connected. The subclasses' load() still runs and shows empty
    // text, because each one falls back to an empty QString when dataSource() is null.
    if (!source)
        return;
    // A new set or a new current row can change every field, so both signals reload without
    // checking a field name.
    connect(source, &DataSource::dataSetChanged, this, &FieldBinding::reload);
    connect(source, &DataSource::currentChanged, this, &FieldBinding::reload);
    connect(source, &DataSource::recordChanged, this, [this](const QString &name) {
        // Our own write needs no reload (it would move the caret of the widget being typed in).
        if (m_writing)
            return;
        // An empty name stands for the whole record. Otherwise only this binding's own field
        // reloads it, matched without regard to case.
        if (name.isEmpty() || name.compare(m_fieldName, Qt::CaseInsensitive) == 0)
            reload();
    });
}

void FieldBinding::setFieldName(const QString &fieldName)
{
    // The widget switches to the new field's value at once, and its width limits are recomputed by
    // load().
    m_fieldName = fieldName;
    reload();
}

bool FieldBinding::hasField() const
{
    // m_source is a QPointer, so a source that has been destroyed reads as null here, and
    // hasField() is then false.
    return m_source && m_source->hasField(m_fieldName);
}

void FieldBinding::reload()
{
    // The previous flag is restored rather than cleared, so a reload that happens during another
    // load does not end the outer guard early.
    const bool wasLoading = m_loading;
    m_loading = true;
    load();
    m_loading = wasLoading;
}

bool FieldBinding::write(const QVariant &value)
{
    // Read-only bindings, such as LabelBinding, refuse every write. The callers then reload to
    // undo what the widget shows.
    if (m_readOnly || !m_source)
        return false;
    // The flag spans writeValue(), so the recordChanged signal emitted during the write is skipped
    // by the constructor's handler.
    m_writing = true;
    bool ok = false;
    try {
        ok = m_source->writeValue(m_fieldName, value);
    } catch (const SqlError &) {
        // A value the field cannot take (say, letters in a number): the widget shows the
        // field's value again.
        ok = false;
    }
    m_writing = false;
    return ok;
}

// ---- LineEditBinding ----

LineEditBinding::LineEditBinding(DataSource *source, const QString &fieldName, QLineEdit *edit)
    : FieldBinding(source, fieldName, edit), m_edit(edit)
{
    // textEdited fires only for user edits, not for setText(). The m_loading check covers edits
    // made while a load is running.
    connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_loading)
            return;
        const QString fitted = fitToWidth(text);
        // If the source refuses the value, the edit shows the field's current value again.
        if (!write(fitted))
            reload();
    });
    reload();
}

int LineEditBinding::width() const
{
    return hasField() ? dataSource()->dataSet()->findField(fieldName()).size() : 0;
}

// The edit's own limit counts UTF-16 units, the column counts characters: the limit only keeps
// room for the widest text, and what goes past the width is cut here, just before the caret,
// as the edit itself cuts what is typed or pasted beyond its limit.
QString LineEditBinding::fitToWidth(const QString &text)
{
    // Worked example: the width is 5 and the edit holds "abcde". Typing "x" with the caret at 3
    // gives "abcxde" and an excess of 1. The loop removes the "x" just before the caret, which
    // restores "abcde" with the caret still at 3.
    const int size = width();
    qsizetype excess = size > 0 ? textLength(text) - size : 0;
    if (excess <= 0)
        return text;
    int caret = m_edit->cursorPosition();
    QString fitted = text;
    while (excess > 0 && caret > 0) {
        // A surrogate pair just before the caret is removed as one character, so no lone half is
        // left in the text.
        const int unit = caret >= 2 && fitted.at(caret - 1).isLowSurrogate() &&
                                 fitted.at(caret - 2).isHighSurrogate()
                             ? 2
                             : 1;
        caret -= unit;
        fitted.remove(caret, unit);
        --excess;
    }
    // The caret reached the start while the text was still too wide, so only the first `size`
    // characters are kept.
    if (excess > 0)
        fitted = textLeft(fitted, size);
    // The text is replaced under the loading guard, so the change is not taken for user input.
    const bool wasLoading = m_loading;
    m_loading = true;
    m_edit->setText(fitted);
    m_edit->setCursorPosition(std::min(caret, int(fitted.size())));
    m_loading = wasLoading;
    return fitted;
}

void LineEditBinding::load()
{
    const QString text = dataSource() ? dataSource()->displayText(fieldName()) : QString();
    if (hasField()) {
        const int size = width();
        // Each character takes at most two UTF-16 units, so twice the width always leaves room for
        // the widest text. For example, width 40 gives 80. 32767 is the cap used when the width is
        // unknown or zero.
        m_edit->setMaxLength(size > 0 ? std::min(2 * size, 32767) : 32767);
    }
    // The text is set only when it differs, so a reload that changes nothing does not move the
    // caret.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

// ---- MemoBinding ----

MemoBinding::MemoBinding(DataSource *source, const QString &fieldName, QPlainTextEdit *memo)
    : FieldBinding(source, fieldName, memo), m_plain(memo)
{
    // textChanged also fires on setPlainText(), so onTextChanged() relies on m_loading to skip
    // loads.
    connect(memo, &QPlainTextEdit::textChanged, this, &MemoBinding::onTextChanged);
    reload();
}

MemoBinding::MemoBinding(DataSource *source, const QString &fieldName, QTextEdit *memo)
    : FieldBinding(source, fieldName, memo), m_rich(memo)
{
    connect(memo, &QTextEdit::textChanged, this, &MemoBinding::onTextChanged);
    reload();
}

QString MemoBinding::text() const
{
    // Exactly one of m_plain and m_rich is set, depending on which constructor built the binding.
    return m_plain ? m_plain->toPlainText() : m_rich->toPlainText();
}

QString MemoBinding::storedText() const
{
    QString t = text();
    // For example, "a\nb" becomes "a\r\nb" when m_lineBreak is CRLF, so each line end then counts
    // as two characters of the column's width.
    if (m_lineBreak != QLatin1String("\n"))
        t.replace(QLatin1Char('\n'), m_lineBreak);
    return t;
}

void MemoBinding::setText(const QString &text)
{
    if (m_plain)
        m_plain->setPlainText(text);
    else
        m_rich->setPlainText(text);
}

void MemoBinding::onTextChanged()
{
    if (m_loading)
        return;
    // Typing stops at the column's width, counted as the text is stored.
    const SqlField field = hasField() ? dataSource()->dataSet()->findField(fieldName()) : SqlField();
    const QString stored = storedText();
    const int width = field.isValid() ? field.size() : 0;
    if (width > 0 && textLength(stored) > width) {
        // The change is refused: the caret goes back by what it added.
        QTextCursor cursor = m_plain ? m_plain->textCursor() : m_rich->textCursor();
        // Worked example: the width is 5 and the stored text is "abcd". Pasting "xyz" at the end
        // gives 7 characters with the caret at 7. The reload restores 4 characters, so back is 3
        // and the caret returns to 4.
        const qsizetype typed = text().size();
        const int position = cursor.position();
        reload();
        cursor = m_plain ? m_plain->textCursor() : m_rich->textCursor();
        const qsizetype back = typed - text().size();
        // The position is clamped, so the caret stays inside the restored text.
        cursor.setPosition(int(std::clamp<qsizetype>(position - back, 0, text().size())));
        m_plain ? m_plain->setTextCursor(cursor) : m_rich->setTextCursor(cursor);
        return;
    }
    // The text is written in its stored form, with the original line ends.
    if (!write(stored))
        reload();
}

void MemoBinding::load()
{
    const QString text = dataSource() ? dataSource()->displayText(fieldName()) : QString();
    // The widget's lines end in LF; writing back keeps the stored text's own line ends.
    if (text.contains(QLatin1String("\r\n")))
        m_lineBreak = QStringLiteral("\r\n");
    else if (text.contains(QLatin1Char('\r')))
        m_lineBreak = QStringLiteral("\r");
    else if (text.contains(QLatin1Char('\n')))
        m_lineBreak = QStringLiteral("\n");
    else
        m_lineBreak = QStringLiteral("\r\n"); // the word data's own form
    // The stored text is compared after detecting its line ends. Equal text skips setText(), which
    // keeps the caret and the undo history. CRLF is checked before CR because "\r\n" also contains
    // '\r'.
    if (storedText() == text)
        return;
    setText(text);
}

// ---- CheckBoxBinding ----

namespace
{

// "1" in an integer column matches the checked value "True".
bool matches(const QString &fieldText, const QString &checked)
{
    // An exact match, ignoring case, is tried first. Otherwise both sides are mapped to 1, 0 or
    // -1. For example, "1" against "True" gives 1 == 1, a match. Unknown words give -1, and -1
    // never matches.
    if (fieldText.compare(checked, Qt::CaseInsensitive) == 0)
        return true;
    auto asBool = [](const QString &t) -> int {
        const QString v = t.trimmed().toLower();
        if (v == u"true" || v == u"1" || v == u"-1" || v == u"yes")
            return 1;
        if (v == u"false" || v == u"0" || v == u"no")
            return 0;
        return -1;
    };
    const int a = asBool(fieldText), b = asBool(checked);
    return a >= 0 && a == b;
}

} // namespace

CheckBoxBinding::CheckBoxBinding(DataSource *source, const QString &fieldName, QCheckBox *box,
                                 const QString &valueChecked, const QString &valueUnchecked)
    : FieldBinding(source, fieldName, box), m_box(box), m_checked(valueChecked),
      m_unchecked(valueUnchecked)
{
    // clicked fires only on user action. The checked or unchecked string is written, and a refusal
    // restores the box.
    connect(box, &QCheckBox::clicked, this, [this](bool checked) {
        if (!m_loading && !write(checked ? m_checked : m_unchecked))
            reload();
    });
    reload();
}

void CheckBoxBinding::load()
{
    const QString text = dataSource() ? dataSource()->displayText(fieldName()) : QString();
    // The blocker stops the box's signals while it is set from the data.
    const QSignalBlocker block(m_box);
    m_box->setChecked(matches(text, m_checked));
}

// ---- RadioGroupBinding ----

RadioGroupBinding::RadioGroupBinding(DataSource *source, const QString &fieldName, QGroupBox *box,
                                     const QStringList &values)
    : FieldBinding(source, fieldName, box), m_group(new QButtonGroup(this)), m_values(values)
{
    // The button ids follow the findChildren order, so they line up with the positions in
    // m_values.
    int id = 0;
    for (QRadioButton *button : box->findChildren<QRadioButton *>())
        m_group->addButton(button, id++);
    init();
}

RadioGroupBinding::RadioGroupBinding(DataSource *source, const QString &fieldName,
                                     QButtonGroup *group, QWidget *owner, const QStringList &values)
    : FieldBinding(source, fieldName, owner), m_group(group), m_values(values)
{
    init();
}

void RadioGroupBinding::init()
{
    const QList<QAbstractButton *> buttons = m_group->buttons();
    // Buttons past the end of the given values take their own text as their value, with '&'
    // removed. For example, "&Yes" becomes "Yes".
    for (int i = m_values.size(); i < buttons.size(); ++i)
        m_values.append(buttons.at(i)->text().remove(u'&'));
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroupBinding::onClicked);
    reload();
}

void RadioGroupBinding::select(int index)
{
    // An exclusive group cannot have every button unchecked, so exclusivity is turned off while
    // the buttons are set. An index of -1 has no button, which clears them all.
    QAbstractButton *target = m_group->button(index);
    if (!target || !target->isChecked()) {
        const bool exclusive = m_group->exclusive();
        m_group->setExclusive(false);
        for (QAbstractButton *b : m_group->buttons()) {
            const QSignalBlocker block(b);
            b->setChecked(b == target);
        }
        m_group->setExclusive(exclusive);
    }
    // changed is emitted only when the chosen index really changes.
    if (m_index != index) {
        m_index = index;
        emit changed();
    }
}

void RadioGroupBinding::onClicked(int index)
{
    if (m_loading)
        return;
    // The button is selected only after the source accepts its value. Ids outside m_values, or a
    // refused write, restore the field's choice.
    if (index >= 0 && index < m_values.size() && write(m_values.at(index)))
        select(index);
    else
        reload();
}

void RadioGroupBinding::load()
{
    const QString text = dataSource() ? dataSource()->displayText(fieldName()) : QString();
    // indexOf compares exactly, including case. Text that matches no value gives -1, so no button
    // is chosen.
    select(hasField() ? int(m_values.indexOf(text)) : -1);
}

// ---- LabelBinding ----

LabelBinding::LabelBinding(DataSource *source, const QString &fieldName, QLabel *label)
    : FieldBinding(source, fieldName, label), m_label(label)
{
    // Being read-only makes write() refuse, so a label never writes to the source.
    setReadOnly(true);
    reload();
}

void LabelBinding::load()
{
    m_label->setText(dataSource() ? dataSource()->displayText(fieldName()) : QString());
}

// ---- DataNavigator ----

DataNavigator::DataNavigator(QWidget *parent) : QWidget(parent)
{
    // Both tables are indexed by the Button enum, so their order must follow it.
    static const char *const texts[ButtonCount] = {"|<", "<", ">", ">|", "Edit", "Post", "Cancel"};
    static const char *const tips[ButtonCount] = {"First record", "Prior record", "Next record",
                                                  "Last record",  "Edit record",  "Post edit",
                                                  "Cancel edit"};
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        m_buttons[i] = new QToolButton(this);
        m_buttons[i]->setText(QString::fromLatin1(texts[i]));
        m_buttons[i]->setToolTip(QString::fromLatin1(tips[i]));
        layout->addWidget(m_buttons[i]);
        // i is captured by value, so each button clicks its own enum entry.
        connect(m_buttons[i], &QToolButton::clicked, this, [this, i] { click(Button(i)); });
    }
    updateButtons();
}

void DataNavigator::setDataSource(DataSource *source)
{
    // Every connection from the old source to this navigator is dropped before the new one is
    // linked.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &DataSource::dataSetChanged, this, &DataNavigator::updateButtons);
        connect(source, &DataSource::currentChanged, this, &DataNavigator::updateButtons);
        connect(source, &DataSource::stateChanged, this, &DataNavigator::updateButtons);
    }
    updateButtons();
}

void DataNavigator::click(Button which)
{
    // Clicks do nothing while there is no linked set.
    if (!m_source || !m_source->isLinked())
        return;
    SqlDataSet *set = m_source->dataSet();
    try {
        switch (which) {
        case First:
            set->first();
            break;
        case Prior:
            set->prior();
            break;
        case Next:
            set->next();
            break;
        case Last:
            set->last();
            break;
        case Edit:
            set->edit();
            break;
        case Post:
            set->post();
            break;
        case Cancel:
            set->cancel();
            break;
        case ButtonCount:
            break;
        }
    } catch (const SqlError &e) {
        // A handler set with setFailureHandler replaces the default error box.
        if (m_onFailure)
            m_onFailure(which, e);
        else
            platform::messageBox(window(), e.message(), QStringLiteral("Error"),
                                 platform::MsgButtons::Ok, platform::MsgIcon::Critical);
    }
    // The buttons are refreshed after every click, including a failed one.
    updateButtons();
}

void DataNavigator::updateButtons()
{
    const bool linked = m_source && m_source->isLinked();
    SqlDataSet *set = linked ? m_source->dataSet() : nullptr;
    const bool editing = set && set->isEditing();
    const bool rows = set && !set->isEmpty();
    // First and Prior need the set not at its start, and Next and Last need it not at its end.
    // Edit needs rows, no edit in progress and a writable set. Post and Cancel need an edit in
    // progress.
    m_buttons[First]->setEnabled(rows && !set->bof());
    m_buttons[Prior]->setEnabled(rows && !set->bof());
    m_buttons[Next]->setEnabled(rows && !set->eof());
    m_buttons[Last]->setEnabled(rows && !set->eof());
    m_buttons[Edit]->setEnabled(rows && !editing && !set->isReadOnly());
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
}
