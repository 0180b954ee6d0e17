#pragma once

#include "base/settings/DataHome.h"

#include "support/ScopedEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace orvella::test {

// Announces a folder as the installation folder and "Photaria v5" as the launcher's file name,
// as the launcher does, for the life of the object; no name is given directly.
class AnnouncedInstallation
{
public:
    explicit AnnouncedInstallation(const QString &folder)
        : m_folder(DataHome::INSTALL_DIR_VARIABLE, folder)
        , m_launcher(DataHome::LAUNCHER_NAME_VARIABLE, QStringLiteral("Photaria v5"))
        , m_givenName(DataHome::APPLICATION_NAME_VARIABLE, QString())
        , m_path(QDir(folder).filePath(QStringLiteral("Photaria v5.lax")))
    {
        QDir().mkpath(folder);
    }

    // Where the launcher file belongs.
    const QString &laxFile() const { return m_path; }

    void writeLaxFile(const QByteArray &bytes) const
    {
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    QByteArray readLaxFile() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    ScopedEnvironment m_folder;
    ScopedEnvironment m_launcher;
    ScopedEnvironment m_givenName;
    QString m_path;
};

} // namespace orvella::test
