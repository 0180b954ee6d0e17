#include "FuzzProcess.h"

#include "base/net/WebServices.h"

#include <cstddef>
#include <cstdint>

using namespace orvella;

// The body of the maker's XML web service's reply, parsed as a request's reply is and read into
// the table of its Property elements that callers use.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzProcess::home();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const IoResult<WebServices::Document> reply
        = WebServices::parseReply(bytes, QStringLiteral("https://services.invalid/xml.php?function=fuzz"));
    if (reply) {
        (void)WebServices::xmlPropertiesToMap(*reply.value());
    } else if (reply.errorMessage().contains(QLatin1String("function=fuzz"))) {
        fuzz::FuzzProcess::fail(QStringLiteral("a failure that shows the address's query"));
    }
    fuzz::FuzzProcess::settle();
    return 0;
}
