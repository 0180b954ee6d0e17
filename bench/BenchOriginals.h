#pragma once

#include "support/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <iostream>

namespace orvella::bench {

// Originals "originals/IMG_<nnnn>.JPG" in the folder, hard links rather than copies: every name
// shares the blocks of one noise JPEG of about that many bytes. Empty after a failure (told).
inline QStringList makeLinkedOriginals(const QString &folder, int count, qint64 bytes)
{
    const QString source = folder + QStringLiteral("/source.jpg");
    if (!orvella::test::writeNoiseJpeg(source, bytes))
        return {};
    QStringList made;
    for (int index = 0; index < count; ++index) {
        const QString name
            = folder + QStringLiteral("/originals/IMG_%1.JPG").arg(index, 4, 10, QLatin1Char('0'));
        QDir().mkpath(QFileInfo(name).absolutePath());
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(name).constData()) != 0) {
            std::cerr << "cannot link " << name.toStdString() << std::endl;
            return {};
        }
        made.append(name);
    }
    return made;
}

} // namespace orvella::bench
