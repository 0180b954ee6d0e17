/*
 * Maps print sizes to the partner's numbers and makes the login, order-id and completion requests
 * on its web server. Each request goes through requestLines, which gets the address from
 * pageAddress, sends the arguments and returns the reply as lines; the callers then read those
 * lines as a verdict, a set of ids or one text. The login and id calls keep a failed request apart
 * from a reply that says no. The completion notices instead report the failure themselves and
 * return nothing.
 */
#include "partnerlab/TarrowsUtils.h"

#include "base/Console.h"
#include "base/SystemUtils.h"
#include "base/net/URLConnector.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/ServiceAddresses.h"
#include "image/ImageSize.h"

#include <QHash>
#include <QList>
#include <QPair>

namespace orvella {

namespace {

// Built once on first use, even when threads race for it, and only read afterwards. Each value is
// a different single bit, so sizes can be combined in one int. The bits don't follow the print
// size: "4x5" is 8 while "3.5x5" is 262144, or 2 to the 18th. A new size needs a power of two that
// is not yet taken.
const QHash<QString, int> &sizeTable()
{
    static const QHash<QString, int> table = {
        {QStringLiteral("1.75x2.5"), 2},  {QStringLiteral("2.5x3.5"), 4},       {QStringLiteral("3.5x5"), 262144},
        {QStringLiteral("4x5"), 8},       {QStringLiteral("4x6"), 16},          {QStringLiteral("5x5"), 32},
        {QStringLiteral("5x7"), 64},      {QStringLiteral("8x8"), 128},         {QStringLiteral("8x10"), 256},
        {QStringLiteral("10x10"), 512},   {QStringLiteral("10x13"), 1024},      {QStringLiteral("11x14"), 2048},
        {QStringLiteral("12x12"), 524288}, {QStringLiteral("10x20"), 4096},     {QStringLiteral("16x20"), 8192},
        {QStringLiteral("20x24"), 16384}, {QStringLiteral("20x30"), 32768},     {QStringLiteral("24x30"), 65536},
        {QStringLiteral("30x40"), 131072}, {QStringLiteral("6x9"), 1048576},    {QStringLiteral("8x12"), 2097152},
        {QStringLiteral("10x15"), 4194304}, {QStringLiteral("7x10"), 8388608},
    };
    return table;
}

// The page's reply lines. The request layer logs nothing, and the failure names the address
// without its query, which may hold a password.
IoResult<QStringList> requestLines(const char *page,
                                   const QList<QPair<QString, QString>> &args,
                                   const std::atomic<bool> *cancelled = nullptr)
{
    const QString address = TarrowsUtils::pageAddress(page);
    // Null is pageAddress's mark for a blank setting, so no request is tried without a server.
    if (address.isNull())
        return IoStatus::failure(QStringLiteral("The partner lab's web address is not set"));
    URLConnector connector;
    connector.setUrl(address);
    connector.setCancelFlag(cancelled);
    for (const auto &[name, value] : args)
        connector.addArg(name, value);
    const IoStatus status = connector.connect();
    if (!status.ok())
        return status;
    return connector.getReplyLines();
}

} // namespace

// The page constants begin with a slash, so all slashes at the end of the setting are cut first; a
// setting ending in two would otherwise give three in a row. Trimming comes before the empty test,
// so a setting of mere spaces counts as unset.
QString TarrowsUtils::pageAddress(const char *page)
{
    QString base = ServiceAddresses::getPartnerLabAddress().trimmed();
    if (base.isEmpty())
        return QString();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1String(page);
}

int TarrowsUtils::getSizeBinaryValue(const ImageSize &size)
{
    return getSizeBinaryValue(size.getZeroPrecisionName());
}

// Matches the exact text: "8x10" gives 256, but "10x8" and "8X10" give -1. As an int, -1 has all
// bits set, so test for it before combining values.
int TarrowsUtils::getSizeBinaryValue(const QString &zeroPrecisionName)
{
    return sizeTable().value(zeroPrecisionName, -1);
}

IoResult<bool> TarrowsUtils::checkTarrowsUserPassword(const QString &customerId,
                                                      const QString &password,
                                                      const std::atomic<bool> *cancelled)
{
    // An empty account number or password is no login the partner could accept.
    if (customerId.isEmpty() || password.isEmpty())
        return false;
    const IoResult<QStringList> lines = requestLines(
        LOGIN_PAGE, {{QStringLiteral("CustomerID"), customerId}, {QStringLiteral("Password"), password}}, cancelled);
    // Passed on as a failure, so the caller can tell an unreachable server from a refused
    // password.
    if (!lines.ok())
        return lines.status();
    // The first line with either word decides, and a line holding both is a refusal because
    // "Error" is tested first. Case matters. A reply with neither word, even an empty one, ends as
    // refused.
    for (const QString &line : lines.value()) {
        if (line.contains(QLatin1String("Error")))
            return false;
        if (line.contains(QLatin1String("Success")))
            return true;
    }
    return false;
}

IoResult<TarrowsUtils::UniqueIds> TarrowsUtils::getTarrowsUniqueID(const QString &customerId,
                                                                   const std::atomic<bool> *cancelled)
{
    return getTarrowsUniqueID(ORDER_ID_PAGE, customerId, cancelled);
}

IoResult<TarrowsUtils::UniqueIds> TarrowsUtils::getTarrowsProofingUniqueID(const QString &customerId,
                                                                           const std::atomic<bool> *cancelled)
{
    return getTarrowsUniqueID(PROOF_ORDER_ID_PAGE, customerId, cancelled);
}

IoResult<TarrowsUtils::UniqueIds> TarrowsUtils::getTarrowsUniqueID(const char *page,
                                                                   const QString &customerId,
                                                                   const std::atomic<bool> *cancelled)
{
    // Tests for null, not for empty: an empty but non-null id is still sent.
    if (customerId.isNull())
        return UniqueIds();
    const IoResult<QStringList> lines = requestLines(page, {{QStringLiteral("CustomerID"), customerId}}, cancelled);
    if (!lines.ok())
        return lines.status();
    return parseUniqueIdReply(lines.value());
}

// Values are taken by position, not by field name. For example,
// "Success=7&UniqueID=42&Server=lab:80" gives 7, 42, lab and 80.
TarrowsUtils::UniqueIds TarrowsUtils::parseUniqueIdReply(const QStringList &lines)
{
    for (const QString &line : lines) {
        // A line without "UniqueID", even a blank one, ends the search with no ids if it comes
        // before the qualifying line. A "UniqueID" line that lacks "Success" or does not have
        // exactly three fields is merely passed over.
        if (line.contains(QLatin1String("Error")) || !line.contains(QLatin1String("UniqueID")))
            return std::nullopt;
        if (!line.contains(QLatin1String("Success")))
            continue;
        const QStringList fields = line.split(QLatin1Char('&'));
        if (fields.size() != 3)
            continue;
        QStringList values;
        // Takes all text after the first equals sign, so a value holding another one stays whole;
        // a field without any gives an empty text.
        for (const QString &field : fields)
            values.append(field.section(QLatin1Char('='), 1));
        const QString server = values.takeLast();
        const qsizetype colon = server.indexOf(QLatin1Char(':'));
        values.append(colon < 0 ? server : server.left(colon));
        // Without a colon the port is empty, but the list still has its four entries.
        values.append(colon < 0 ? QStringLiteral("") : server.mid(colon + 1));
        return values;
    }
    return std::nullopt;
}

std::optional<QString> TarrowsUtils::notifyTarrowsCompletedUpload(const QString &uniqueId)
{
    return notifyTarrowsCompletedUpload(ORDER_COMPLETE_PAGE, uniqueId);
}

std::optional<QString> TarrowsUtils::notifyTarrowsCompletedProofUpload(const QString &uniqueId)
{
    return notifyTarrowsCompletedUpload(PROOF_ORDER_COMPLETE_PAGE, uniqueId);
}

// An empty id and a failed request look the same to the caller, but only the failed request is
// reported and logged. No cancel flag is passed, so a notice can't be cut short.
std::optional<QString> TarrowsUtils::notifyTarrowsCompletedUpload(const char *page, const QString &uniqueId)
{
    if (uniqueId.isEmpty())
        return std::nullopt;
    const IoResult<QStringList> lines = requestLines(page, {{QStringLiteral("UniqueID"), uniqueId}});
    if (!lines.ok()) {
        QString account = PhotographerAccount::getPhotographerID();
        if (account.isEmpty())
            account = QStringLiteral("NoKey");
        SystemUtils::notifyAdminOfError(account
                                        + QLatin1String("ERROR TRYING TO REGISTER COMPLETED UPLOAD IN TARROWS DATABASE ")
                                        + lines.errorMessage());
        Console::log(QLatin1String("THERE WAS AN ERROR WHEN NOTIFYING TARROWS OF AN UPLOAD ")
                     + lines.errorMessage());
        return std::nullopt;
    }
    return completionReplyText(lines.value());
}

// Lines "OK" and "Done" give " Response 1: OK Response 2: Done". No lines give an empty text,
// which is not the same as none. UploadTarrowsOrder looks for the "1" that this numbering puts in,
// so a change of format affects its success test.
QString TarrowsUtils::completionReplyText(const QStringList &lines)
{
    QString text = QStringLiteral("");
    for (qsizetype n = 0; n < lines.size(); ++n)
        text += QLatin1String(" Response ") + QString::number(n + 1) + QLatin1String(": ") + lines.at(n);
    return text;
}

} // namespace orvella
