#include "FuzzProcess.h"
#include "FuzzStream.h"

#include "lan/LanWire.h"

#include <cstddef>
#include <cstdint>

using namespace orvella;

// What a peer sends the file server, and what a server sends a client. A request the server takes
// must be the very bytes the writer makes of what was read (the separator's value aside).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    qsizetype taken = 0;
    LanWire::Reader requestReader = fuzz::streamOf(bytes, bytes.size(), taken);
    QString reason;
    const std::optional<LanWire::Request> request = LanWire::readRequest(requestReader, &reason);
    if (request) {
        std::optional<QByteArray> written = LanWire::request(request->kind, request->path, request->append);
        if (!written || written->size() != taken)
            fuzz::FuzzProcess::fail(QStringLiteral("a request read back in another length"));
        const qsizetype separator = taken - (request->kind == LanWire::WRITE_REQUEST ? 6 : 3);
        (*written)[separator] = bytes.at(separator);
        (*written)[separator + 1] = bytes.at(separator + 1);
        if (*written != bytes.left(taken))
            fuzz::FuzzProcess::fail(QStringLiteral("a request read back in other bytes"));
    } else if (reason.isEmpty()) {
        fuzz::FuzzProcess::fail(QStringLiteral("a refused request without a reason"));
    }

    LanWire::Reader replyReader = fuzz::streamOf(bytes, bytes.size(), taken);
    LanWire::readReply(replyReader, &reason);
    return 0;
}
