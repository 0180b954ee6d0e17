#include "lan/FileDispatcher.h"

namespace orvella {

void FileDispatcher::setLocalHost()
{
}

bool FileDispatcher::setRemoteHost(const QString &)
{
    return false;
}

void FileDispatcher::setRemoteHost(const QHostAddress &)
{
}

std::optional<QHostAddress> FileDispatcher::getRemoteHost()
{
    return std::nullopt;
}

bool FileDispatcher::isRemote()
{
    return false;
}

QString FileDispatcher::resolveSystemDependency(const QString &path)
{
    return path;
}

bool FileDispatcher::isInDirectory(const QString &, const QString &)
{
    return false;
}

void FileDispatcher::setHostLookup(HostLookup)
{
}

} // namespace orvella
