/*
 * Builds calls to the storefront service and picks its line-based replies apart. A call goes out
 * either through request(), with encoded parameters in the address, or through post(), which sends
 * them as arguments. The line helpers take the reply as an IoResult and hand a failure on
 * unchanged, so a caller can chain them and test once at the end.
 */
#include "storefront/StorefrontCall.h"

#include "base/net/URLConnector.h"
#include "storefront/WebAlbumUtils.h"

#include <mutex>

namespace orvella {

namespace {

std::mutex storefrontTimeoutsMutex;
std::optional<StorefrontCall::ReplyTimeouts> storefrontTimeoutsForTests; // guarded by storefrontTimeoutsMutex

} // namespace

QString StorefrontCall::decode(const QString &text)
{
    if (text.isNull())
        return QString();
    QByteArray bytes = text.toUtf8();
    // Must come before the percent decoding, or an encoded plus would be lost: "a+b%2Bc" becomes
    // "a b+c".
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

// Passing no value brings the ordinary short-reply limits back for later posts.
void StorefrontCall::setShortReplyTimeoutsForTests(std::optional<ReplyTimeouts> timeouts)
{
    std::lock_guard lock(storefrontTimeoutsMutex);
    storefrontTimeoutsForTests = timeouts;
}

void StorefrontCall::applyShortReplyTimeouts(URLConnector &connector)
{
    std::lock_guard lock(storefrontTimeoutsMutex);
    if (storefrontTimeoutsForTests)
        connector.setTimeouts({storefrontTimeoutsForTests->connect,
                               storefrontTimeoutsForTests->total,
                               std::chrono::milliseconds(0)});
    else
        connector.setTimeouts(URLConnector::Timeouts::shortReply());
}

QString
StorefrontCall::functionAddress(const QString &page, const char *function, const QStringList &parameters)
{
    QStringList encoded;
    encoded.reserve(parameters.size());
    for (const QString &parameter : parameters) {
        // Only a null parameter makes the whole address null; an empty one is accepted and keeps
        // its place.
        if (parameter.isNull())
            return QString();
        encoded.append(WebAlbumUtils::encode(parameter));
    }
    return page + QLatin1String(WebAlbumUtils::FUNCT) + QLatin1String(function) + QLatin1Char('&')
           + QLatin1String(WebAlbumUtils::PARAMS)
           + encoded.join(QLatin1String(WebAlbumUtils::SEPARATOR_STAR));
}

IoResult<QStringList>
StorefrontCall::request(const QString &page, const char *function, const QStringList &parameters)
{
    const QString address = functionAddress(page, function, parameters);
    // Nothing is sent when a parameter was null.
    if (address.isNull())
        return missingParameter(function);
    return WebAlbumUtils::getServerResponse(address);
}

IoStatus StorefrontCall::missingParameter(const char *function)
{
    return IoStatus::failure(QLatin1String(function) + QLatin1String(": a parameter is missing"));
}

IoResult<QString> StorefrontCall::lineAt(const IoResult<QStringList> &reply, qsizetype index)
{
    if (!reply)
        return reply.status();
    if (reply->size() <= index)
        return IoStatus::failure(QStringLiteral("The storefront service's reply has no line ")
                                 + QString::number(index + 1));
    return reply->at(index);
}

IoResult<bool> StorefrontCall::lineOneIs(const IoResult<QStringList> &reply, const char *word)
{
    const IoResult<QString> line = lineAt(reply, 0);
    if (!line)
        return line.status();
    // The whole line must match, including case; a different word is a successful false, not a
    // failure.
    return line.value() == QLatin1String(word);
}

IoResult<QString> StorefrontCall::lineTwoAfter(const IoResult<QStringList> &reply, const char *word)
{
    const IoResult<bool> accepted = lineOneIs(reply, word);
    if (!accepted)
        return accepted.status();
    // Another first word gives a successful null string, while an accepted reply without a second
    // line is a failure.
    if (!accepted.value())
        return QString();
    return lineAt(reply, 1);
}

QString StorefrontCall::listText(const QStringList &lines)
{
    // No lines give "[]"; "a" and "b" give "[a, b]".
    return QLatin1Char('[') + lines.join(QLatin1String(", ")) + QLatin1Char(']');
}

IoResult<QStringList>
StorefrontCall::post(const QString &page, const char *function, const QString &parameterText)
{
    URLConnector connector;
    connector.setMethod(QStringLiteral("POST"));
    connector.setUrl(page);
    applyShortReplyTimeouts(connector);
    connector.addArg(QLatin1String(WebAlbumUtils::FUNCT_ARG), QLatin1String(function));
    // Unlike request(), this does not encode: the caller must pass text that is already encoded
    // and joined.
    connector.addEncodedArg(QLatin1String(WebAlbumUtils::PARAMS_ARG), parameterText);
    const IoStatus status = connector.connect();
    if (!status)
        return status;
    return connector.getReplyLines();
}

} // namespace orvella
