#pragma once

#include <QString>

namespace orvella {

// One photo lab's catalogue. So far only who the lab is: its id, which names the lab's folders
// in the data home, and its display name.
class OrvelLab
{
public:
    OrvelLab(const QString &labId, const QString &labName);

    // Null when the catalogue gives none.
    const QString &getLabID() const { return m_labId; }
    const QString &getLabName() const { return m_labName; }

private:
    QString m_labId;
    QString m_labName;
};

} // namespace orvella
