/*
 * Forwards a data set's change signals to bound widgets and lets reads and writes reach the set
 * only while the source is linked. setDataSet rewires the forwarding connections, and each of them
 * drops the signal while the source is disabled. Reads go through hasField, so an unlinked source
 * or an unknown field gives an empty value. writeValue calls edit() first, and that call puts the
 * set into edit only when auto-edit allows it.
 */
#include "DataSource.h"

DataSource::DataSource(QObject *parent) : QObject(parent) {}

DataSource::DataSource(SqlDataSet *dataSet, QObject *parent) : QObject(parent)
{
    setDataSet(dataSet);
}

void DataSource::setDataSet(SqlDataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    // Cuts every connection from the old set to this object, so a set that was switched away no
    // longer drives these signals.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &SqlDataSet::dataSetChanged, this, [this] {
            if (m_enabled)
                emit dataSetChanged();
        });
        connect(dataSet, &SqlDataSet::currentChanged, this, [this] {
            if (m_enabled)
                emit currentChanged();
        });
        connect(dataSet, &SqlDataSet::recordChanged, this, [this](const QString &name) {
            if (m_enabled)
                emit recordChanged(name);
        });
        connect(dataSet, &SqlDataSet::stateChanged, this, [this](DataSetState state) {
            if (m_enabled)
                emit stateChanged(state);
        });
        // This connection ignores m_enabled, so widgets refresh when the set is destroyed even
        // while the source is disabled.
        connect(dataSet, &QObject::destroyed, this, [this] { emit dataSetChanged(); });
    }
    emit dataSetSwitched(dataSet);
    emit dataSetChanged();
}

void DataSource::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit dataSetChanged();
}

bool DataSource::isLinked() const
{
    return m_enabled && m_dataSet && m_dataSet->isActive();
}

bool DataSource::hasField(const QString &fieldName) const
{
    return isLinked() && m_dataSet->fieldIndex(fieldName) >= 0;
}

QString DataSource::displayText(const QString &fieldName) const
{
    if (!hasField(fieldName))
        return {};
    return m_dataSet->findField(fieldName).asString();
}

QVariant DataSource::value(const QString &fieldName) const
{
    if (!hasField(fieldName))
        return {};
    return m_dataSet->findField(fieldName).value();
}

bool DataSource::edit()
{
    if (!isLinked())
        return false;
    if (m_dataSet->isEditing())
        return true;
    // A set that is already editing returned true above, even with auto-edit off, so only the
    // browse state reaches this check.
    if (!m_autoEdit || m_dataSet->currentRow() < 0 || m_dataSet->isReadOnly())
        return false;
    m_dataSet->edit();
    return true;
}

bool DataSource::writeValue(const QString &fieldName, const QVariant &value)
{
    // The read-only field is checked before edit(), so a refused write never leaves the set in
    // edit state.
    if (!hasField(fieldName) || m_dataSet->findField(fieldName).isReadOnly())
        return false;
    if (!edit())
        return false;
    m_dataSet->setValue(fieldName, value);
    return true;
}
