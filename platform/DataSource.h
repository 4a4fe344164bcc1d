#pragma once

#include "SqlDataSet.h"

#include <QObject>
#include <QPointer>

// Links bound widgets to a data set that can be switched; widgets follow the set only while
// the source is enabled and the set's controls are not disabled.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);
    explicit DataSource(SqlDataSet *dataSet, QObject *parent = nullptr);

    void setDataSet(SqlDataSet *dataSet);
    SqlDataSet *dataSet() const { return m_dataSet; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    bool autoEdit() const { return m_autoEdit; }

    // Enabled, with an open data set: bound widgets show its current row.
    bool isLinked() const;
    // A field bound widgets can show: linked and the set has the field.
    bool hasField(const QString &fieldName) const;
    // The field's display text of the current row ("" when not linked or no current row).
    QString displayText(const QString &fieldName) const;
    QVariant value(const QString &fieldName) const;

    // Puts the set into edit (auto-edit) unless it is editing already; false when it cannot
    // be edited (not linked, auto-edit off in browse state, no current row, read-only set).
    bool edit();
    // edit(), then sets the value. False when refused; SqlError from the set propagates.
    bool writeValue(const QString &fieldName, const QVariant &value);

signals:
    void dataSetSwitched(SqlDataSet *dataSet);
    // Re-emitted from the set while linked, plus dataSetChanged on every switch/enable change.
    void dataSetChanged();
    void currentChanged();
    void recordChanged(const QString &fieldName);
    void stateChanged(DataSetState state);

private:
    QPointer<SqlDataSet> m_dataSet;
    bool m_enabled = true;
    bool m_autoEdit = true;
};
