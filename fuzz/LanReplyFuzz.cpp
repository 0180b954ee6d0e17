#include "FuzzProcess.h"
#include "FuzzStream.h"

#include "lan/FileDispatcher.h"
#include "lan/LanWire.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// What the file server of another installation answers a request, read as the client reads it:
// the first byte sets the size of the pieces it arrives in. An accepted reply must be the very
// bytes the server's writer makes, and a reply refused without a reason the writer's refusal with an
// empty one. The client's read from a connection must take the reply alike.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz::FuzzProcess::home();
    const qint64 piece = 1 + data[0] % 16;
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    qsizetype taken = 0;
    LanWire::Reader reader = fuzz::streamOf(bytes, piece, taken);
    QString reason;
    const bool accepted = LanWire::readReply(reader, &reason);
    if (accepted && bytes.left(taken) != LanWire::acceptedReply())
        fuzz::FuzzProcess::fail(QStringLiteral("an accepted reply read from other bytes"));
    if (!accepted && reason.isEmpty() && bytes.left(taken) != LanWire::refusedReply(reason))
        fuzz::FuzzProcess::fail(QStringLiteral("a refused reply without a reason"));

    QBuffer connection(&bytes);
    connection.open(QIODevice::ReadOnly);
    QString error;
    if (FileDispatcher::checkStatus(connection, &error) != accepted)
        fuzz::FuzzProcess::fail(QStringLiteral("a reply the connection's reading takes otherwise"));
    if (!accepted && error.isEmpty())
        fuzz::FuzzProcess::fail(QStringLiteral("a refused reply without an error for the caller"));
    fuzz::FuzzProcess::settle();
    return 0;
}
