#include "FuzzProcess.h"

#include "base/net/HtmlPage.h"
#include "storefront/StorefrontPages.h"
#include "storefront/WebAlbumUtils.h"

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A service page as the page reader gets it: parsed, its hidden fields collected, and the page id
// read from the bytes taken as an address's query, as the page-id step reads every address.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const HtmlPage page = HtmlPage::parse(bytes);
    (void)page.getHiddenFields();
    const QString query = QString::fromUtf8(bytes);
    (void)StorefrontPages::getPageID(query);
    (void)WebAlbumUtils::getQueryValues(query);
    fuzz::FuzzProcess::settle();
    return 0;
}
