#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvella::test {

// The file's bytes, or "<unreadable>" so that a comparison with expected bytes fails visibly.
QByteArray contentsOf(const QString &path);

// Every entry of the folder (hidden ones too), sorted by name.
QStringList namesIn(const QString &folder);

} // namespace orvella::test
