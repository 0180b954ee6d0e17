/*
 * Calls the storefront's web functions for price lists, payment plans, keys, order billing data
 * and the homepage. Most methods pass a function name and its ordered parameters to
 * StorefrontCall::request, then return the reply's lines as they came, pick out one, or compare
 * one with ACCEPT. Key uploads and the two body downloads drive a URLConnector themselves, because
 * they carry a body rather than reply lines. No state is kept between calls. A failed request
 * comes back as a status, while a download that breaks off midway gives a plain false or an empty
 * value.
 */
#include "storefront/WebAlbumUtils.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/net/URLConnector.h"
#include "storefront/StorefrontCall.h"

namespace orvella {

namespace {

// The shortest body that can be a key or a card-data file.
constexpr qint64 kShortestKeyOrCardData = 9;

// A "text/plain" POST of the key text's bytes to the function's address.
IoResult<bool> uploadKey(const char *function, const QStringList &parameters, const QString &keyText)
{
    // A null key or a null address ends the upload with false before any connection is opened, so
    // false here means nothing was sent.
    if (keyText.isNull())
        return false;
    const QString address
        = StorefrontCall::functionAddress(WebAlbumUtils::storefront_api_page(), function, parameters);
    if (address.isNull())
        return false;
    URLConnector connector;
    connector.setMethod(QStringLiteral("POST"));
    connector.setUrl(address);
    StorefrontCall::applyShortReplyTimeouts(connector);
    connector.setContentType(QStringLiteral("text/plain"));
    // One byte per character: the text holds the key's bytes.
    connector.setContent(keyText.toLatin1());
    // Success rests on the connection's status alone: the reply's text is not compared with
    // ACCEPT, unlike in the calls that go through lineOneIs.
    const IoStatus status = connector.connect();
    if (!status)
        return status;
    return true;
}

} // namespace

IoResult<bool> WebAlbumUtils::checkIfResetKeysIsNecessary(const QString &accountId)
{
    const IoResult<QString> line = StorefrontCall::lineAt(
        StorefrontCall::request(storefront_api_page(), CHECK_RESET_KEYS, {accountId}), 0);
    // A failed request must leave as a status here, since false would tell the caller that no
    // reset is needed.
    if (!line)
        return line.status();
    Console::log(QLatin1String("RESPONSE FROM CHECKING IF KEY RESET IS NECESSARY (") + accountId
                 + QLatin1String(") :") + line.value());
    // The match is exact and case-sensitive, so a reply with different text counts as "not
    // necessary".
    return line.value() == QLatin1String(ACCEPT);
}

IoResult<bool> WebAlbumUtils::clearExistingOnlineCyphertext(const QString &accountId,
                                                            const QString &passwordHash)
{
    return StorefrontCall::lineOneIs(
        StorefrontCall::request(storefront_api_page(), CLEAR_TDATA, {accountId, passwordHash}), ACCEPT);
}

IoResult<QStringList> WebAlbumUtils::createStorefrontHomepage(const QString &accountId,
                                                              const QString &subDomain)
{
    // The reply's lines go back uninterpreted; the caller has to judge whether they report
    // success.
    return StorefrontCall::request(storefront_api_page(), CREATE_STOREFRONT_HOMEPAGE, {accountId, subDomain});
}

IoResult<QStringList> WebAlbumUtils::getStorefrontHomepageAddress(const QString &accountId)
{
    return StorefrontCall::request(storefront_api_page(), GET_STOREFRONT_HOMEPAGE_ADDRESS, {accountId});
}

IoResult<bool> WebAlbumUtils::uploadPriceList(const QString &priceListId,
                                              const QString &priceListName,
                                              const QString &labId,
                                              const QString &accountId,
                                              const QString &sizesText)
{
    // The order of the list is the order in which the parameters are handed to the storefront
    // function, so a new value can't be slipped in between without changing the call's meaning.
    return StorefrontCall::lineOneIs(
        StorefrontCall::request(storefront_api_page(),
                                IMPORT_PRICE_LIST,
                                {priceListId, priceListName, labId, accountId, sizesText}),
        ACCEPT);
}

IoResult<bool> WebAlbumUtils::uploadPublicKey(const QString &accountId, const QString &publicKeyText)
{
    return uploadKey(UPLOAD_PUBLIC_KEY, {accountId}, publicKeyText);
}

IoResult<bool> WebAlbumUtils::uploadPrivateKey(const QString &accountId,
                                               const QString &passwordHash,
                                               const QString &privateKeyText)
{
    // The password hash travels as a parameter of the address beside the account id; only the key
    // text forms the body.
    return uploadKey(UPLOAD_PRIVATE_KEY, {accountId, passwordHash}, privateKeyText);
}

// Gives the key's bytes, or an empty array when a parameter is null, the announced length is below
// the minimum, or the body is incomplete. Callers must therefore test for an empty array as well
// as for a failed status.
IoResult<QByteArray> WebAlbumUtils::downloadPrivateKey(const QString &accountId, const QString &passwordHash)
{
    if (accountId.isNull() || passwordHash.isNull()) {
        Console::log(QStringLiteral(" the photograhper id or their password is null"));
        return QByteArray();
    }
    QByteArray key;
    // Stays at -1 until the sink is first called, which lets the code after connect() tell a
    // request that brought no body from one that broke off.
    qint64 announced = -1;
    URLConnector connector;
    connector.setUrl(StorefrontCall::functionAddress(
        storefront_api_page(), DOWNLOAD_PRIVATE_KEY, {accountId, passwordHash}));
    connector.setTimeouts(URLConnector::Timeouts::transfer());
    connector.setReplySink([&](const QByteArray &piece, qint64 announcedLength) {
        // Recorded before the length test, because the checks after connect() need the value even
        // when the piece is refused.
        announced = announcedLength;
        if (announced < kShortestKeyOrCardData)
            return false;
        key.append(piece);
        return true;
    });
    const IoStatus status = connector.connect();
    // A body that ended before its announced length is no key, as is one of no fit length.
    if (!status && announced < kShortestKeyOrCardData)
        return status;
    // With 1200 bytes announced and 700 received, the sizes differ and the caller gets an empty
    // array, whether or not connect() reported a failure. A failure before a fitting length was
    // announced has already left as a status above.
    if (!status || announced < kShortestKeyOrCardData || key.size() != announced)
        return QByteArray();
    return key;
}

// Collects the whole body in memory and writes the destination only once its size equals the
// announced length. A refused or broken download therefore leaves the destination file untouched.
// False means no complete body arrived; a status means a missing parameter, a request that failed
// early, or a failed write.
IoResult<bool> WebAlbumUtils::getEncryptedCCFile(const QString &accountId,
                                                 const QString &serviceFileName,
                                                 const QString &destinationFile)
{
    const QString address = StorefrontCall::functionAddress(
        storefront_api_page(), GET_ENCRYPTED_CC_FILE, {accountId, serviceFileName});
    if (address.isNull())
        return StorefrontCall::missingParameter(GET_ENCRYPTED_CC_FILE);
    QByteArray cardData;
    qint64 announced = -1;
    URLConnector connector;
    connector.setUrl(address);
    connector.setTimeouts(URLConnector::Timeouts::transfer());
    connector.setReplySink([&](const QByteArray &data, qint64 announcedLength) {
        announced = announcedLength;
        // Also refuses a piece that would overrun the announced length: with 20 bytes announced
        // and 15 held, a piece of 6 would make 21. The 15 held bytes then fail the size test
        // below, so no file is written.
        if (announced < kShortestKeyOrCardData || cardData.size() + data.size() > announced)
            return false;
        cardData.append(data);
        return true;
    });
    const IoStatus status = connector.connect();
    // Only a failure without a fitting announced length is passed on as a status; one that comes
    // later counts as a short body and gives false.
    if (!status && announced < kShortestKeyOrCardData)
        return status;
    // A short body leaves no file.
    if (!status || announced < kShortestKeyOrCardData || cardData.size() != announced)
        return false;
    const IoStatus written = FileUtils::writePrivateFile(destinationFile, cardData);
    if (!written)
        return written;
    return true;
}

IoResult<bool> WebAlbumUtils::removeCyphertextForOrder(const QString &accountId,
                                                       const QString &passwordHash,
                                                       const QString &orderId)
{
    return StorefrontCall::lineOneIs(StorefrontCall::request(storefront_api_page(),
                                                             REMOVE_ORDER_BILLING_INFO,
                                                             {accountId, passwordHash, orderId}),
                                     ACCEPT);
}

IoResult<bool> WebAlbumUtils::doesPlanHaveBilledCard(const QString &text)
{
    return StorefrontCall::lineOneIs(
        StorefrontCall::request(storefront_api_page(), DOES_PLAN_HAVE_BILLED_CARD, {text}), ACCEPT);
}

IoResult<QString> WebAlbumUtils::getCurrentPaymentPlan(const QString &text)
{
    // Takes the reply's first line, index 0, as the plan; further lines are dropped.
    return StorefrontCall::lineAt(
        StorefrontCall::request(storefront_api_page(), GET_CURRENT_PAYMENT_PLAN, {text}), 0);
}

IoResult<QStringList> WebAlbumUtils::getMonthlyPaymentPlanRates()
{
    return StorefrontCall::request(storefront_api_page(), GET_MONTHLY_PAYMENT_PLAN_RATES, {});
}

IoResult<std::shared_ptr<pugi::xml_document>> WebAlbumUtils::getPriceLists(const QString &first,
                                                                           const QString &second)
{
    const QString address
        = StorefrontCall::functionAddress(storefront_api_page(), GET_PRICE_LISTS, {first, second});
    // The address is checked before the fetch, so a missing parameter is reported under this
    // function's name and getServerXml is not called with a null address.
    if (address.isNull())
        return StorefrontCall::missingParameter(GET_PRICE_LISTS);
    return getServerXml(address);
}

IoResult<bool> WebAlbumUtils::renameCdataFile(const QString &first, const QString &second)
{
    return StorefrontCall::lineOneIs(
        StorefrontCall::request(storefront_api_page(), RENAME_CDATA_FILE, {first, second}), ACCEPT);
}

IoResult<bool> WebAlbumUtils::setPriceList(const QString &first, const QString &second, const QString &third)
{
    return StorefrontCall::lineOneIs(
        StorefrontCall::request(storefront_api_page(), SET_PRICE_LIST, {first, second, third}), ACCEPT);
}

} // namespace orvella
