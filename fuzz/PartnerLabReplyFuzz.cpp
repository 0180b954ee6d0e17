#include "FuzzProcess.h"

#include "base/net/URLConnector.h"
#include "partnerlab/TarrowsUtils.h"

#include <cstddef>
#include <cstdint>

using namespace orvella;

// The partner lab's order-id page's reply, in lines as the request layer gives them: the ids it
// takes are always the four the upload needs. The completion page's reply is read too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = URLConnector::splitLines(
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const TarrowsUtils::UniqueIds ids = TarrowsUtils::parseUniqueIdReply(lines);
    if (ids && ids->size() != 4)
        fuzz::FuzzProcess::fail(QStringLiteral("an order-id reply read into other than four values"));
    (void)TarrowsUtils::completionReplyText(lines);
    return 0;
}
