#include "FuzzProcess.h"

#include "lan/LanWire.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace orvella;

namespace {

// The bytes as the stream a server or a client reads, counting what the reader took.
LanWire::Reader lanFuzzReader(const QByteArray &bytes, qsizetype &taken)
{
    taken = 0;
    return LanWire::Reader([&bytes, &taken](char *data, qint64 maxSize) {
        const qint64 count = qMin<qint64>(maxSize, bytes.size() - taken);
        std::memcpy(data, bytes.constData() + taken, size_t(count));
        taken += count;
        return count;
    });
}

} // namespace

// What a peer sends the file server, and what a server sends a client. A request the server takes
// must be the very bytes the writer makes of what was read (the separator's value aside).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    qsizetype taken = 0;
    LanWire::Reader requestReader = lanFuzzReader(bytes, taken);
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

    LanWire::Reader replyReader = lanFuzzReader(bytes, taken);
    LanWire::readReply(replyReader, &reason);
    return 0;
}
