#pragma once

#include "DataSource.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QToolButton;

// Base of the widget bindings: one field of a data source's current row. A binding is a child
// of its widget and dies with it. It reloads the widget when the row, the field, the set or the
// source's link change; user input is written through the source (auto-edit) at once.
class FieldBinding : public QObject
{
    Q_OBJECT
public:
    FieldBinding(DataSource *source, const QString &fieldName, QWidget *widget);

    DataSource *dataSource() const { return m_source; }
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &fieldName);
    bool hasField() const; // the source is linked and its set has the field
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    void reload(); // show the current value now

protected:
    virtual void load() = 0;           // widget := field value (under `loading`)
    bool write(const QVariant &value); // false when the source refused
    bool m_loading = false;
    bool m_writing = false;

private:
    QPointer<DataSource> m_source;
    QString m_fieldName;
    bool m_readOnly = false;
};

class LineEditBinding : public FieldBinding
{
    Q_OBJECT
public:
    LineEditBinding(DataSource *source, const QString &fieldName, QLineEdit *edit);

protected:
    void load() override;

private:
    int width() const; // of the field's column in characters, 0 when none
    QString fitToWidth(const QString &text);
    QLineEdit *m_edit;
};

// A memo: QPlainTextEdit or QTextEdit (plain text either way).
class MemoBinding : public FieldBinding
{
    Q_OBJECT
public:
    MemoBinding(DataSource *source, const QString &fieldName, QPlainTextEdit *memo);
    MemoBinding(DataSource *source, const QString &fieldName, QTextEdit *memo);

protected:
    void load() override;

private:
    void onTextChanged();
    QString text() const;       // as the widget holds it: lines end in LF
    QString storedText() const; // lines end as in the stored text last shown
    void setText(const QString &text);
    QPlainTextEdit *m_plain = nullptr;
    QTextEdit *m_rich = nullptr;
    QString m_lineBreak = QStringLiteral("\r\n"); // of the stored text last shown
};

// Ticked when the field's text equals the checked value (compared without regard to case).
class CheckBoxBinding : public FieldBinding
{
    Q_OBJECT
public:
    CheckBoxBinding(DataSource *source, const QString &fieldName, QCheckBox *box,
                    const QString &valueChecked = QStringLiteral("True"),
                    const QString &valueUnchecked = QStringLiteral("False"));

protected:
    void load() override;

private:
    QCheckBox *m_box;
    QString m_checked;
    QString m_unchecked;
};

// Radio buttons with one value each (the button texts when no values are given); no item is
// chosen when the field's text matches none. `changed` fires on every change of the chosen
// item, from the data or from a click.
class RadioGroupBinding : public FieldBinding
{
    Q_OBJECT
public:
    // The radio buttons that are children of `box`, in their order.
    RadioGroupBinding(DataSource *source, const QString &fieldName, QGroupBox *box,
                      const QStringList &values = {});
    RadioGroupBinding(DataSource *source, const QString &fieldName, QButtonGroup *group,
                      QWidget *owner, const QStringList &values = {});

    int itemIndex() const { return m_index; }
    QStringList values() const { return m_values; }
    QButtonGroup *buttonGroup() const { return m_group; }

signals:
    void changed();

protected:
    void load() override;

private:
    void init();
    void select(int index);
    void onClicked(int index);
    QButtonGroup *m_group;
    QStringList m_values;
    int m_index = -1;
};

// Read-only text of a field.
class LabelBinding : public FieldBinding
{
    Q_OBJECT
public:
    LabelBinding(DataSource *source, const QString &fieldName, QLabel *label);

protected:
    void load() override;

private:
    QLabel *m_label;
};

// A row of buttons: first, prior, next, last, edit, post, cancel. Buttons are enabled as the
// set's position and state allow.
class DataNavigator : public QWidget
{
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Edit, Post, Cancel, ButtonCount };
    explicit DataNavigator(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    QToolButton *button(Button which) const { return m_buttons[which]; }
    void click(Button which);
    // Takes a refused operation in place of the default error box.
    void setFailureHandler(std::function<void(Button, const SqlError &)> handler)
    {
        m_onFailure = std::move(handler);
    }

private:
    void updateButtons();
    std::function<void(Button, const SqlError &)> m_onFailure;
    QPointer<DataSource> m_source;
    QToolButton *m_buttons[ButtonCount] = {};
};
