#include "lan/ServedFiles.h"

namespace orvella {

struct ServedFiles::Index
{
};

ServedFiles::ServedFiles(const QString &dataHome) : m_dataHome(dataHome), m_index(std::make_unique<Index>()) {}

ServedFiles::~ServedFiles() = default;

QString ServedFiles::checkRead(const QString &, QString *reason)
{
    if (reason)
        *reason = QStringLiteral("not served");
    return QString();
}

QString ServedFiles::checkWrite(const QString &requestedPath, QString *reason)
{
    return checkRead(requestedPath, reason);
}

} // namespace orvella
