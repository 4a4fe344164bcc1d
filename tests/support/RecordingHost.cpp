/*
 * Installs itself as the main-form host in Main_FrmHost while it lives and remembers the host it
 * replaced. The destructor puts that host back only if this one is still installed. Each callback
 * appends a line to calls, naming the word on the card or in the given data set, so tests can
 * check which callbacks ran and in what order; callsStartingWith filters them.
 */
#include "RecordingHost.h"

#include "uWordDM.h"

namespace
{

QString currentWord(SqlDataSet *dataSet)
{
    // Empty for a missing or closed data set, before the first record, or when there is no Word
    // column.
    if (!dataSet || !dataSet->isActive() || dataSet->recNo() < 1 ||
        dataSet->fieldIndex(QStringLiteral("Word")) < 0)
        return QString();
    return dataSet->asString(QStringLiteral("Word")).trimmed();
}

// The row the word card follows: whatever Word_DS points at.
QString cardWord()
{
    return Word_DM ? currentWord(Word_DM->Word_DS->dataSet()) : QString();
}

} // namespace

RecordingHost::RecordingHost() : m_previous(Main_FrmHost)
{
    Main_FrmHost = this;
}

RecordingHost::~RecordingHost()
{
    if (Main_FrmHost == this)
        Main_FrmHost = m_previous;
}

void RecordingHost::clear()
{
    calls.clear();
    showCounter = 0;
}

QStringList RecordingHost::callsStartingWith(const QString &prefix) const
{
    QStringList result;
    for (const QString &call : calls) {
        if (call.startsWith(prefix))
            result << call;
    }
    return result;
}

void RecordingHost::IncShowCounter()
{
    ++showCounter;
    calls << QStringLiteral("IncShowCounter");
}

void RecordingHost::WordChanged()
{
    calls << QStringLiteral("WordChanged");
    if (onWordChanged)
        onWordChanged();
}

void RecordingHost::ShowCurrentWord()
{
    calls << QStringLiteral("ShowCurrentWord ") + cardWord();
}

void RecordingHost::PlayCurrentWordSound()
{
    calls << QStringLiteral("PlayCurrentWordSound ") + cardWord();
}

void RecordingHost::PlayWordSound(SqlDataSet *dataSet)
{
    calls << QStringLiteral("PlayWordSound %1 %2")
                 .arg(dataSet ? dataSet->objectName() : QString(), currentWord(dataSet));
}

void RecordingHost::ShowWordPosition(int position, int total)
{
    calls << QStringLiteral("ShowWordPosition %1/%2").arg(position).arg(total);
}
