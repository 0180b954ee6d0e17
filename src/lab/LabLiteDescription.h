#pragma once

#include <QString>

namespace orvella {

// One lab as the maker's server lists it for download: id, name and state, read from one reply
// line whose pieces are cut at every "|" and "*" (a run of them is one cut, empty pieces do not
// count). Only a line of exactly three pieces is valid. Shown by its name; ordered and equal by
// name ignoring letter case. A value type.
class LabLiteDescription
{
public:
    LabLiteDescription() = default;
    explicit LabLiteDescription(const QString &line);

    const QString &getLabID() const { return m_labId; }
    const QString &getLabName() const { return m_labName; }
    const QString &getState() const { return m_state; }
    bool isValid() const { return m_valid; }
    QString toString() const { return m_labName; }

    int compareTo(const LabLiteDescription &other) const;
    bool operator==(const LabLiteDescription &other) const { return compareTo(other) == 0; }
    bool operator<(const LabLiteDescription &other) const { return compareTo(other) < 0; }

private:
    QString m_labId;
    QString m_labName;
    QString m_state;
    bool m_valid = false;
};

} // namespace orvella
