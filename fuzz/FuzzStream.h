#pragma once

#include "lan/LanWire.h"

#include <QByteArray>

namespace orvella::fuzz {

// The bytes as a stream that a connection's reader takes them from, in pieces of at most the given
// size (a socket hands over what has arrived), counting in taken what the reader took. The bytes
// and the count must outlive the reader.
LanWire::Reader streamOf(const QByteArray &bytes, qint64 piece, qsizetype &taken);

} // namespace orvella::fuzz
