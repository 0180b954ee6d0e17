/*
 * Cuts a server line into up to three fields once, at construction; comparison then looks at the
 * name alone.
 */
#include "lab/LabLiteDescription.h"

#include <QRegularExpression>
#include <QStringList>

namespace orvella {

LabLiteDescription::LabLiteDescription(const QString &line)
{
    static const QRegularExpression separators(QStringLiteral("[|*]+"));
    const QStringList pieces = line.split(separators, Qt::SkipEmptyParts);
    // "7|*North*|open" gives three pieces and is valid. With two or four the flag is false, yet
    // the leading pieces are still stored below.
    m_valid = pieces.size() == 3;
    if (pieces.size() > 0)
        m_labId = pieces.at(0);
    if (pieces.size() > 1)
        m_labName = pieces.at(1);
    if (pieces.size() > 2)
        m_state = pieces.at(2);
}

int LabLiteDescription::compareTo(const LabLiteDescription &other) const
{
    return m_labName.compare(other.m_labName, Qt::CaseInsensitive);
}

} // namespace orvella
