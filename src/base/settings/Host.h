#pragma once

#include <QString>

namespace orvella {

// A computer that holds a data home: its name and the folder where its data home is reached.
// Two hosts are equal when their names and their folders are equal; hosts sort by name, then by
// folder. A value type: the kind of host only chooses the text form, so a copy held as a Host
// keeps it.
class Host
{
public:
    const QString &getHostName() const { return m_hostName; }
    const QString &getHostFolder() const { return m_hostFolder; }

    // The name for a local host; the name, ": " and the folder's last part for a remote one.
    QString toString() const;

    friend bool operator==(const Host &a, const Host &b)
    {
        return a.m_hostName == b.m_hostName && a.m_hostFolder == b.m_hostFolder;
    }
    friend bool operator!=(const Host &a, const Host &b) { return !(a == b); }
    friend bool operator<(const Host &a, const Host &b)
    {
        if (const int byName = a.m_hostName.compare(b.m_hostName))
            return byName < 0;
        return a.m_hostFolder.compare(b.m_hostFolder) < 0;
    }

protected:
    enum class Kind { Local, Remote };

    Host(Kind kind, const QString &hostName, const QString &hostFolder);

private:
    Kind m_kind;
    QString m_hostName;
    QString m_hostFolder;
};

} // namespace orvella
