// Fields and their values.
#include "SqlDataSetShared.h"



// ---- SqlField ----

QString SqlField::fieldName() const
{
    // Gives an empty name for an invalid field, and also for an index that is no longer inside
    // m_fields, instead of throwing.
    return isValid() && m_index < m_dataSet->m_fields.size() ? m_dataSet->m_fields.at(m_index).name
                                                              : QString();
}
// This getter and the ones after it pass the index straight through without checking isValid. The
// data set's field helpers then give defaults for an index out of range: String kind, size 0,
// false for the flags. fieldReadOnly instead reports true.
FieldKind SqlField::kind() const
{
    return m_dataSet->fieldKind(m_index);
}
int SqlField::size() const
{
    return m_dataSet->fieldSize(m_index);
}
bool SqlField::isFixedChar() const
{
    return m_dataSet->fieldFixedChar(m_index);
}
bool SqlField::isReadOnly() const
{
    return m_dataSet->fieldReadOnly(m_index);
}
bool SqlField::isNoCase() const
{
    return m_dataSet->fieldNoCase(m_index);
}
QVariant SqlField::value() const
{
    // An invalid field reads as an invalid QVariant, which isNull, asString and the numeric
    // getters then treat as empty.
    return isValid() ? m_dataSet->fieldValue(m_index) : QVariant();
}
QVariant SqlField::oldValue() const
{
    return isValid() ? m_dataSet->fieldOldValue(m_index) : QVariant();
}
bool SqlField::isNull() const
{
    return isNullValue(value());
}
bool SqlField::isChanged() const
{
    // While editing, compare the held values in place (before-post handlers ask every field).
    const SqlDataSet *d = m_dataSet;
    // In Edit state the buffer holds pending values, and m_assigned marks which of them were set.
    // Checking m_buffer's size first keeps the at() calls in range.
    if (isValid() && d->m_state == DataSetState::Edit && m_index < d->m_buffer.size()) {
        // A field nobody assigned still holds the value it was read with.
        if (!d->m_assigned.at(m_index))
            return false;
        // sameValue compares loosely. An int 3 in the buffer against a stored 3.0 is not a change.
        return !SqlDataSet::sameValue(d->m_buffer.at(m_index), d->storedValue(m_index));
    }
    // Outside Edit, value is compared with oldValue. In Insert, oldValue is always null, so a
    // buffer value of 5 compares 5 with null and counts as changed, while a field still null
    // counts as unchanged.
    return !SqlDataSet::sameValue(value(), oldValue());
}
QString SqlField::asString() const
{
    return isValid() ? SqlDataSet::textOf(kind(), value()) : QString();
}
QString SqlField::asTrimmedString() const
{
    return asString().trimmed();
}
qint64 SqlField::asInteger() const
{
    const QVariant v = value();
    // QString::toLongLong fails on surrounding spaces, so a fixed-width " 42 " must be trimmed to
    // give 42. Text that is not a number still gives 0.
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toLongLong();
    return v.toLongLong();
}
double SqlField::asFloat() const
{
    return value().toDouble();
}
bool SqlField::asBoolean() const
{
    const QVariant v = value();
    // Null is false. Text goes through parseBoolean, and text it cannot read is also false. Any
    // other type uses QVariant::toBool.
    if (isNullValue(v))
        return false;
    if (v.typeId() == QMetaType::QString)
        return parseBoolean(v.toString()).value_or(false);
    return v.toBool();
}
void SqlField::setValue(const QVariant &value)
{
    // Unlike the getters, writing through an invalid field throws instead of being ignored.
    if (!isValid())
        throw SqlError(QStringLiteral("Field not found"));
    m_dataSet->setFieldValue(m_index, value);
}

QStringList SqlDataSet::fieldNames() const
{
    QStringList names;
    for (const FieldInfo &f : m_fields)
        names.append(f.name);
    return names;
}

namespace
{

// At or above this count, fieldIndex uses the slot table. Below it, makeNameSlots leaves the table
// empty.
constexpr qsizetype manyFields = 12; // fewer are found as fast by a plain scan

// A hash of the name with ASCII letters folded; false when it holds any other character.
bool asciiFoldedHash(QStringView name, size_t *hash)
{
    // Each code unit is folded and then mixed into the running value by xor and multiply. The
    // table and the lookup must hash alike, so both go through this function. On a non-ASCII unit
    // it returns false before writing *hash.
    size_t h = 1469598103934665603ull;
    for (const QChar c : name) {
        char16_t u = c.unicode();
        if (u >= 0x80)
            return false;
        if (u >= 'A' && u <= 'Z')
            u |= 0x20;
        h = (h ^ u) * 1099511628211ull;
    }
    *hash = h;
    return true;
}

// Only A to Z are folded, matching asciiFoldedHash. Any other unit must be equal exactly.
bool sameAsciiFolded(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype k = 0; k < a.size(); ++k) {
        char16_t x = a[k].unicode(), y = b[k].unicode();
        if (x >= 'A' && x <= 'Z')
            x |= 0x20;
        if (y >= 'A' && y <= 'Z')
            y |= 0x20;
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

void SqlDataSet::makeNameSlots() const
{
    // Set first, so the table is built only once even when it is left empty. An empty m_nameSlots
    // tells fieldIndex to use the plain scan.
    m_nameSlotsMade = true;
    m_nameSlots.clear();
    if (m_fields.size() < manyFields)
        return;
    // A name outside ASCII may equal an ASCII one as Qt folds case (the Kelvin sign and "k"):
    // such sets keep the plain scan.
    std::vector<size_t> hashes(size_t(m_fields.size()));
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (!asciiFoldedHash(m_fields.at(i).name, &hashes[size_t(i)]))
            return;
    }
    // The table is a power of two at least twice the field count, so a mask replaces the modulo
    // and probes stay short. For example, 20 fields need 40, giving 16, then 32, then 64 slots.
    size_t slotCount = 16;
    while (slotCount < size_t(m_fields.size()) * 2)
        slotCount *= 2;
    m_nameSlots.assign(slotCount, 0);
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        // Linear probing that wraps through the mask. Every slot holds field index + 1, so 0 means
        // empty. Slots always outnumber fields, so a free slot is always reached.
        for (size_t at = hashes[size_t(i)] & (slotCount - 1);; at = (at + 1) & (slotCount - 1)) {
            const int held = m_nameSlots[at];
            if (held == 0) {
                m_nameSlots[at] = int(i) + 1;
                break;
            }
            // Two fields of one name: the first is the one found, as by the scan.
            if (sameAsciiFolded(m_fields.at(held - 1).name, m_fields.at(i).name))
                break;
        }
    }
}

int SqlDataSet::fieldIndex(const QString &name) const
{
    // The table is built on first lookup. It reads m_fields as they are at that moment.
    if (!m_nameSlotsMade)
        makeNameSlots();
    if (!m_nameSlots.empty()) {
        size_t hash = 0;
        // A name outside ASCII may still fold to an ASCII one: the scan below settles it.
        if (asciiFoldedHash(name, &hash)) {
            const size_t mask = m_nameSlots.size() - 1;
            for (size_t at = hash & mask;; at = (at + 1) & mask) {
                const int held = m_nameSlots[at];
                // An empty slot ends the probe. The table exists only when every field name is
                // ASCII, so an ASCII name missing here cannot match by the scan either.
                if (held == 0)
                    return -1;
                if (sameAsciiFolded(m_fields.at(held - 1).name, name))
                    return held - 1;
            }
        }
    }
    for (int i = 0; i < m_fields.size(); ++i) {
        // Names that differ in length never match: most are skipped without comparing.
        const QString &field = m_fields.at(i).name;
        if (field.size() == name.size() && field.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

SqlField SqlDataSet::field(int index)
{
    // field() throws on a bad index, and fieldByName() throws on an unknown name. findField()
    // instead returns a default SqlField for callers that test isValid.
    if (index < 0 || index >= m_fields.size())
        throw SqlError(QStringLiteral("Field index %1 out of range").arg(index));
    return SqlField(this, index);
}

SqlField SqlDataSet::fieldByName(const QString &name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw SqlError(QStringLiteral("Field '%1' not found").arg(name));
    return SqlField(this, index);
}

SqlField SqlDataSet::findField(const QString &name)
{
    const int index = fieldIndex(name);
    return index < 0 ? SqlField() : SqlField(this, index);
}

QVariant SqlDataSet::value(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw SqlError(QStringLiteral("Field '%1' not found").arg(name));
    return fieldValue(index);
}

QVariant SqlDataSet::oldValue(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw SqlError(QStringLiteral("Field '%1' not found").arg(name));
    return fieldOldValue(index);
}

void SqlDataSet::setValue(const QString &name, const QVariant &value)
{
    fieldByName(name).setValue(value);
}

QString SqlDataSet::asString(const QString &name) const
{
    // fieldByName is non-const, so it needs the cast. The SqlField returned here is only read.
    return const_cast<SqlDataSet *>(this)->fieldByName(name).asString();
}

qint64 SqlDataSet::asInteger(const QString &name) const
{
    return const_cast<SqlDataSet *>(this)->fieldByName(name).asInteger();
}

bool SqlDataSet::asBoolean(const QString &name) const
{
    return const_cast<SqlDataSet *>(this)->fieldByName(name).asBoolean();
}

bool SqlDataSet::isNull(const QString &name) const
{
    return isNullValue(value(name));
}

QVariant SqlDataSet::valueAt(int row, int fieldIndex) const
{
    // row is a position in m_visible, the filtered view, and not an index into m_rows. Anything
    // out of range, or an inactive set, gives an invalid QVariant.
    if (!isActive() || row < 0 || row >= m_visible.size() || fieldIndex < 0 ||
        fieldIndex >= m_fields.size())
        return {};
    // The current row in Edit shows its pending buffer values. Other rows show what is stored.
    if (row == m_cur && m_state == DataSetState::Edit)
        return fieldValue(fieldIndex);
    return m_rows.value(m_visible.at(row), fieldIndex);
}

QString SqlDataSet::displayTextAt(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= m_fields.size())
        return {};
    return textOf(m_fields.at(fieldIndex).kind, valueAt(row, fieldIndex));
}

void SqlDataSet::disableControls()
{
    // Calls nest. Each disableControls needs one enableControls.
    ++m_disableCount;
}

void SqlDataSet::enableControls()
{
    // An unmatched enable is ignored. The signal fires only when the count comes back to zero, so
    // two disables followed by two enables emit once, on the second enable.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0)
        emit dataSetChanged();
}

FieldKind SqlDataSet::fieldKind(int index) const
{
    return index >= 0 && index < m_fields.size() ? m_fields.at(index).kind : FieldKind::String;
}

int SqlDataSet::fieldSize(int index) const
{
    return index >= 0 && index < m_fields.size() ? m_fields.at(index).size : 0;
}

bool SqlDataSet::fieldFixedChar(int index) const
{
    return index >= 0 && index < m_fields.size() && m_fields.at(index).fixedChar;
}

bool SqlDataSet::fieldNoCase(int index) const
{
    return index >= 0 && index < m_fields.size() && m_fields.at(index).noCase;
}

bool SqlDataSet::fieldReadOnly(int index) const
{
    // A field is read-only when its index is out of range or its origin is empty.
    return index < 0 || index >= m_fields.size() || m_fields.at(index).origin.isEmpty();
}

QVariant SqlDataSet::fieldValue(int index) const
{
    if (index < 0 || index >= m_fields.size() || !isActive())
        return {};
    // Insert always reads the buffer. Otherwise a field that was assigned while editing reads the
    // buffer, and every other field reads the current stored row.
    if (m_state == DataSetState::Insert || (isEditing() && m_assigned.at(index)))
        return m_buffer.at(index);
    if (m_cur < 0)
        return {};
    return m_rows.value(m_visible.at(m_cur), index);
}

QVariant SqlDataSet::storedValue(int index) const
{
    // Does no bounds checks. Callers must already know that m_cur and index are valid.
    return m_rows.value(m_visible.at(m_cur), index);
}

QVariant SqlDataSet::fieldOldValue(int index) const
{
    // Edit gives the value stored before editing, and Insert gives null. In any other state, old
    // and current are the same.
    if (m_state == DataSetState::Edit && index >= 0 && index < m_fields.size())
        return storedValue(index);
    if (m_state == DataSetState::Insert)
        return {};
    return fieldValue(index);
}

QString SqlDataSet::textOf(FieldKind kind, const QVariant &value)
{
    if (isNullValue(value))
        return {};
    // Booleans print as True or False, unless the value is held as text, which is returned as
    // written.
    if (kind == FieldKind::Boolean || value.typeId() == QMetaType::Bool) {
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

bool SqlDataSet::sameValue(const QVariant &a, const QVariant &b)
{
    // Null equals only null.
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an || bn)
        return an == bn;
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(a.constData()) ==
               *static_cast<const QString *>(b.constData());
    // When either side is a bool, text is read through parseBoolean. So "true" equals true, and
    // text it cannot read equals false.
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) {
        auto asBool = [](const QVariant &v) {
            return v.typeId() == QMetaType::QString ? parseBoolean(v.toString()).value_or(false)
                                                    : v.toBool();
        };
        return asBool(a) == asBool(b);
    }
    if (isNumericType(a) && isNumericType(b)) {
        // Compares as double if either side is floating point, so 3 equals 3.0. Otherwise it
        // compares as qint64, so an int 3 equals a qlonglong 3.
        if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double ||
            a.typeId() == QMetaType::Float || b.typeId() == QMetaType::Float)
            return a.toDouble() == b.toDouble();
        return a.toLongLong() == b.toLongLong();
    }
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a.toString() == b.toString();
}
