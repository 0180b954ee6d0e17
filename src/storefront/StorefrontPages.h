#pragma once

#include "base/IoResult.h"

#include <QString>

class QUrl;

namespace orvella {

// The service site's pages as the program's browsers meet them: whether an address is one of the
// service's own pages (only those get local data, a session id or a page action), the page id in
// a page's query, and the address of an encoded page path that WebAlbumUtils::openBrowser opens.
// Serves the embedded browser, the form views and the storefront screens.
//
// Stateless; reads the storefront-address setting at each call. Any thread.
class StorefrontPages
{
public:
    StorefrontPages() = delete;

    // The address openBrowser opens for the text: the decoded text split at "|*|", item 0, then
    // "?" and the remaining items as key=value pairs joined by "&".
    static QString getBrowserAddress(const QString &encodedPath);
    // True when the address's scheme, host and port are those of the storefront-address setting.
    static bool isServiceAddress(const QUrl &address);
    // The page id of a service page: the value of the query key "id" exactly (a "wedding_id" or
    // "user_id" is another key) read as a decimal number; -1 when the query has no id or an empty
    // one. A value that is not a decimal number fails with the number-format text.
    static IoResult<int> getPageID(const QString &query);
};

} // namespace orvella
