#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>

namespace orvella::bench {

// A memory field of /proc/self/status ("VmRSS", "VmHWM") in megabytes; 0 where it cannot be read.
inline double statusMegabytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray label = field + QByteArray(":");
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(label))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

} // namespace orvella::bench
