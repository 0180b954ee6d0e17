#include "base/settings/Host.h"

#include <QDir>
#include <QFileInfo>

namespace orvella {

Host::Host(Kind kind, const QString &hostName, const QString &hostFolder)
    : m_kind(kind)
    , m_hostName(hostName)
    , m_hostFolder(hostFolder)
{}

QString Host::toString() const
{
    if (m_kind == Kind::Local)
        return m_hostName;
    // A folder written with a trailing separator still names its last part.
    return m_hostName + QStringLiteral(": ") + QFileInfo(QDir::cleanPath(m_hostFolder)).fileName();
}

} // namespace orvella
