#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

namespace orvella::test {

// The file's bytes, or "<unreadable>" so that a comparison with expected bytes fails visibly.
QByteArray contentsOf(const QString &path);

// Every entry of the folder (hidden ones too), sorted by name.
QStringList namesIn(const QString &folder);

// The path beside the target under which a folder built for it by a process that no longer runs
// was left by a kill (".staging-<that process>-<target's name>").
QString leftoverStage(const QString &target);

// A JPEG of random pixels (the seed picks them) of at least the size, written to the path with its
// folders; false when it could not be made.
bool writeNoiseJpeg(const QString &path, qint64 minimumBytes, quint32 seed = 1);
// The same of exactly these pixels.
bool writeNoiseJpeg(const QString &path, const QSize &pixels, quint32 seed = 1);

} // namespace orvella::test
