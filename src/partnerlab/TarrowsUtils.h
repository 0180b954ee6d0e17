#pragma once

#include "base/IoResult.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace orvella {

class ImageSize;

// The partner lab's size bits and the calls on its web server: the account check, the new order
// ids of orders and proof orders, and the two completion notices. Every page lies on the one
// server of the setting getPartnerLabAddress; its replies are read as text lines.
//
// Stateless besides the constant size table; any thread. Each call blocks on the request layer's
// time-outs, so it belongs on a worker thread; a call given a cancel flag (not owned) ends within
// about a second of its raising, as a failed request.
class TarrowsUtils
{
public:
    TarrowsUtils() = delete;

    static constexpr char LOGIN_PAGE[] = "/Support/Login.asp";
    static constexpr char ORDER_ID_PAGE[] = "/Support/OrvelliaGet.aspx";
    static constexpr char PROOF_ORDER_ID_PAGE[] = "/Support/orvellaproofGet.aspx";
    static constexpr char ORDER_COMPLETE_PAGE[] = "/support/orvellacomplete.aspx";
    static constexpr char PROOF_ORDER_COMPLETE_PAGE[] = "/Support/orvellaproofcomplete.aspx";

    // The page's address on the partner's server; null while the setting is empty.
    static QString pageAddress(const char *page);

    // The table value of the size's zero-precision name; -1 when the table lacks it.
    static int getSizeBinaryValue(const ImageSize &size);
    static int getSizeBinaryValue(const QString &zeroPrecisionName);

    // Whether the partner accepts the pair: false without a request when either is empty, and
    // when a reply line holds "Error" before one holds "Success". A failed request is the failure.
    static IoResult<bool> checkTarrowsUserPassword(const QString &customerId,
                                                   const QString &password,
                                                   const std::atomic<bool> *cancelled = nullptr);

    // identity id, partner order id, upload host, upload port; none when the partner refuses or
    // gives no qualifying line. A failed request is the failure.
    using UniqueIds = std::optional<QStringList>;
    static IoResult<UniqueIds> getTarrowsUniqueID(const QString &customerId,
                                                  const std::atomic<bool> *cancelled = nullptr);
    static IoResult<UniqueIds> getTarrowsProofingUniqueID(const QString &customerId,
                                                          const std::atomic<bool> *cancelled = nullptr);
    static IoResult<UniqueIds> getTarrowsUniqueID(const char *page,
                                                  const QString &customerId,
                                                  const std::atomic<bool> *cancelled = nullptr);
    // The reply lines read as the order-id page's reply.
    static UniqueIds parseUniqueIdReply(const QStringList &lines);

    // " Response <n>: <line>" for every reply line; none when the id is empty or the request
    // failed, which is reported to the maker's error script.
    static std::optional<QString> notifyTarrowsCompletedUpload(const QString &uniqueId);
    static std::optional<QString> notifyTarrowsCompletedProofUpload(const QString &uniqueId);
    static std::optional<QString> notifyTarrowsCompletedUpload(const char *page, const QString &uniqueId);
    static QString completionReplyText(const QStringList &lines);
};

} // namespace orvella
