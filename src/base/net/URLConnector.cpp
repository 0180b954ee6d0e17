/*
 * Sends one HTTP or HTTPS request through libcurl and keeps the reply in the connector. Arguments
 * collected by addArg and addEncodedArg become a query or a form body, and connect checks the
 * address, configures a fresh handle, runs the transfer and turns the result into an IoStatus. The
 * callbacks share a Transfer on connect's stack, from which the body and the cookie are moved to
 * the members afterwards. Messages carry the address only as diagnosticAddress shows it. The
 * static text functions also serve callers that need no connection.
 */
#include "base/net/URLConnector.h"

#include "base/net/NetworkThreadGuard.h"
#include "base/net/ProxySettings.h"
#include "base/settings/ServiceAddresses.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace orvella {

namespace {

// The network library's set-up reads the environment and is not safe beside other threads, and
// a first connection on a worker could meet the GUI thread setting a variable (the web engine's):
// it runs when the library is loaded, while the process has one thread.
const CURLcode curlInitialised = curl_global_init(CURL_GLOBAL_DEFAULT);

bool isPost(const QString &method)
{
    return method.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0;
}

// What the libcurl callbacks of one transfer share.
struct Transfer
{
    CURL *curl = nullptr;
    const URLConnector::ReplySink *sink = nullptr;
    // Null when the caller gave no cancel flag; checkCancelled is not installed then.
    const std::atomic<bool> *cancelled = nullptr;
    QByteArray body;
    QString setCookie;
    // Tells a stop wanted by the sink from a real write failure, since libcurl reports both as
    // CURLE_WRITE_ERROR.
    bool stoppedBySink = false;
};

// With a sink each piece goes to it and nothing is collected; without one the pieces are gathered
// in body. Any result other than length makes libcurl end the transfer.
size_t receiveBody(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const size_t length = size * count;
    if (*transfer->sink) {
        // Stays -1 when the server announces no length, so the sink must not take it for a size.
        curl_off_t announced = -1;
        curl_easy_getinfo(transfer->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (!(*transfer->sink)(QByteArray(data, qsizetype(length)), qint64(announced))) {
            transfer->stoppedBySink = true;
            return CURL_WRITEFUNC_ERROR;
        }
        return length;
    }
    transfer->body.append(data, qsizetype(length));
    return length;
}

// libcurl calls this once for each header line. Of several Set-Cookie headers in one response the
// last one stays, with its attributes: "Set-Cookie: id=7; Path=/" has its colon at 10 and gives
// "id=7; Path=/".
size_t receiveHeader(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const size_t length = size * count;
    const QByteArray line = QByteArray(data, qsizetype(length)).trimmed();
    // A status line starts the headers of a new response (after a proxy's or an interim reply).
    if (line.startsWith("HTTP/"))
        transfer->setCookie = QString();
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().compare("set-cookie", Qt::CaseInsensitive) == 0)
        transfer->setCookie = QString::fromUtf8(line.mid(colon + 1).trimmed());
    return length;
}

// Called while bytes move and about once a second while none do, so a cancel also ends a
// transfer that has stalled.
int checkCancelled(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A result other than 0 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which connect
    // reports as "cancelled".
    return static_cast<Transfer *>(user)->cancelled->load() ? 1 : 0;
}

bool staysUnencoded(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
           || c == '.' || c == '*';
}

struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};

struct HeaderListDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

long milliseconds(std::chrono::milliseconds duration)
{
    return long(duration.count());
}

} // namespace

URLConnector::MyUrlParm::MyUrlParm(const QString &name, const QString &value, bool encoded)
    : m_name(name)
    , m_value(value)
    , m_encoded(encoded)
{}

URLConnector::Timeouts URLConnector::Timeouts::shortReply()
{
    using namespace std::chrono_literals;
    return {15s, 60s, 0ms};
}

URLConnector::Timeouts URLConnector::Timeouts::transfer()
{
    using namespace std::chrono_literals;
    return {15s, 0ms, 60s};
}

URLConnector::URLConnector()
    : m_method(QStringLiteral("GET"))
    , m_timeouts(Timeouts::shortReply())
{}

void URLConnector::setContent(const QString &text)
{
    m_content = text.toUtf8();
}

void URLConnector::setContent(const QByteArray &bytes)
{
    m_content = bytes;
}

void URLConnector::addArg(const QString &name, const QString &value)
{
    m_args.append(MyUrlParm(name, value, false));
}

void URLConnector::addEncodedArg(const QString &name, const QString &encodedValue)
{
    // Marked as encoded so that genParameterList leaves it alone; encoding "a%20b" again would
    // give "a%2520b".
    m_args.append(MyUrlParm(name, encodedValue, true));
}

QString URLConnector::formGetURL(const QList<MyUrlParm> &args, const QString &url)
{
    if (args.isEmpty())
        return url;
    QString separator;
    if (!url.endsWith(QLatin1Char('?')) && !url.endsWith(QLatin1Char('&')))
        separator = url.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
    return url + separator + genParameterList(args);
}

QString URLConnector::genParameterList(const QList<MyUrlParm> &args)
{
    QStringList pairs;
    pairs.reserve(args.size());
    for (const MyUrlParm &arg : args) {
        // Only values are encoded; names go into the list as given.
        const QString value = arg.isEncoded() ? arg.getValue() : encode(arg.getValue());
        pairs.append(arg.getName() + QLatin1Char('=') + value);
    }
    return pairs.join(QLatin1Char('&'));
}

QString URLConnector::encode(const QString &text)
{
    if (text.isNull())
        return QString();
    static const char hexDigits[] = "0123456789ABCDEF";
    // Starts as empty, not null, so empty text gives an empty result and only null gives null.
    QString encoded(QLatin1String(""));
    for (const char byte : text.toUtf8()) {
        const auto c = uchar(byte);
        if (staysUnencoded(c)) {
            encoded.append(QLatin1Char(char(c)));
        } else if (c == ' ') {
            encoded.append(QLatin1Char('+'));
        } else {
            encoded.append(QLatin1Char('%'));
            encoded.append(QLatin1Char(hexDigits[c >> 4]));
            encoded.append(QLatin1Char(hexDigits[c & 0xF]));
        }
    }
    return encoded;
}

// Gentler than encode: query separators stay and a blank becomes "%20" instead of "+". The percent
// sign is not among the carried characters, so it is encoded as well: "50% a&b" gives
// "50%25%20a&b". Text that is already encoded would thus be encoded twice.
QString URLConnector::encodeUnsafe(const QString &text)
{
    if (text.isNull())
        return QString();
    // Beside the unreserved characters, which are never encoded: RFC 3986's sub-delimiters and the
    // other characters a query holds literally.
    static const QByteArray carried("!$&'()*+,;=:@/?");
    QString encoded(QLatin1String(""));
    encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(text, carried)));
    return encoded;
}

// Takes LF, CR and CR LF as line ends and keeps empty lines: "a\r\n\nb" gives "a", "" and "b". A
// line end at the very end of the text adds no further empty line.
QStringList URLConnector::splitLines(const QByteArray &utf8)
{
    const QString text = QString::fromUtf8(utf8);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QString URLConnector::diagnosticAddress(const QString &url)
{
    QString address = url;
    const qsizetype query = address.indexOf(QLatin1Char('?'));
    if (query >= 0)
        address.truncate(query);
    const qsizetype fragment = address.indexOf(QLatin1Char('#'));
    if (fragment >= 0)
        address.truncate(fragment);
    const qsizetype scheme = address.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        const qsizetype authority = scheme + 3;
        qsizetype end = address.indexOf(QLatin1Char('/'), authority);
        if (end < 0)
            end = address.size();
        // The search starts at the end of the authority, so an "@" in the path is not taken for
        // the end of user information.
        const qsizetype at = address.lastIndexOf(QLatin1Char('@'), end - 1);
        if (at >= authority)
            address.remove(authority, at - authority + 1);
    }
    return address;
}

// Returns null for an address that can be requested, else a short reason. Only the part before the
// query or fragment is parsed, so unencoded characters in a query do not make the address
// malformed.
QString URLConnector::addressProblem(const QString &url)
{
    if (url.isEmpty())
        return QStringLiteral("no address");
    // The query is left to the HTTP client, which takes the separators of the web API as they are;
    // the parser's own messages are not passed on, as they quote the address.
    QString location = url;
    const qsizetype end = location.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (end >= 0)
        location.truncate(end);
    const QUrl parsed(location, QUrl::StrictMode);
    if (!parsed.isValid())
        return QStringLiteral("malformed address");
    const QString scheme = parsed.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QStringLiteral("unknown protocol: ") + parsed.scheme();
    if (parsed.host().isEmpty())
        return QStringLiteral("no host");
    return QString();
}

IoStatus URLConnector::connect()
{
    NetworkThreadGuard::check("URLConnector::connect");
    // Cleared before the address is checked, so a refused address does not leave the code, body,
    // type or cookie of an earlier reply behind.
    m_responseCode = 0;
    m_replyBody.clear();
    m_replyContentType = QString();
    m_setCookie = QString();

    const bool post = isPost(m_method);
    // A POST without content carries its arguments in the body; every other request in the query.
    const QString address = post && !m_content ? m_url : formGetURL(m_args, m_url);
    const QString shownAddress = diagnosticAddress(address);
    const QString problem = addressProblem(address);
    if (!problem.isNull())
        return IoStatus::failure(shownAddress, problem);

    // The body alone decides what is sent: content makes the request a POST whatever m_method
    // says, and without content any method but POST goes out as a GET. An empty but present
    // content still counts as a body.
    std::optional<QByteArray> body = m_content;
    if (!body && post)
        body = genParameterList(m_args).toUtf8();

    // A fresh handle for each call, so no option, cookie or open connection carries over from one
    // request to the next.
    const std::unique_ptr<CURL, CurlDeleter> curl(curlInitialised == CURLE_OK ? curl_easy_init() : nullptr);
    if (!curl)
        return IoStatus::failure(shownAddress, QStringLiteral("the HTTP client could not start"));
    CURL *handle = curl.get();

    Transfer transfer;
    transfer.curl = handle;
    transfer.sink = &m_sink;
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray addressBytes = address.toUtf8();

    curl_easy_setopt(handle, CURLOPT_URL, addressBytes.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed. It comes back as success with its 3xx code, since only codes
    // from 400 up are failures, and the caller must look at the response code.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which would be unsuitable in a process
    // with several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to match the host name, in addition to the check of its
    // chain above.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray authorities = QFile::encodeName(ServiceAddresses::getCertificateAuthorityFile());
    // Without a file of its own the transfer uses libcurl's default authorities.
    if (!authorities.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, authorities.constData());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &receiveBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &receiveHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    if (m_cancelled) {
        transfer.cancelled = m_cancelled;
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &checkCancelled);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
        // libcurl leaves progress calls off by default, so without this line checkCancelled would
        // never run.
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    }
    // A sink must never see an error page as if it were the resource.
    if (m_sink)
        curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);

    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(m_timeouts.connect));
    // Zero means no limit on the whole transfer; a long download is then bounded by the stall
    // check below.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, milliseconds(m_timeouts.total));
    if (m_timeouts.stall > std::chrono::milliseconds(0)) {
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // The option takes whole seconds, so the time is rounded up: 60 s stays 60, and 500 ms
        // becomes 1 instead of 0, which would switch the check off. Together with the limit above,
        // a transfer below 1 byte per second for that long is ended.
        curl_easy_setopt(handle,
                         CURLOPT_LOW_SPEED_TIME,
                         long(std::chrono::ceil<std::chrono::seconds>(m_timeouts.stall).count()));
    }

    // The one proxy of the process, for http and https; without one, none from the environment either.
    const ProxySettings proxy = ProxySettings::current();
    const QByteArray proxyAddress
        = proxy.isSet() ? (proxy.host() + QLatin1Char(':') + proxy.port()).toUtf8() : QByteArray("");
    const QByteArray proxyUser = proxy.user().toUtf8();
    const QByteArray proxyPassword = proxy.password().toUtf8();
    curl_easy_setopt(handle, CURLOPT_PROXY, proxyAddress.constData());
    if (proxy.isSet() && !proxy.user().isEmpty()) {
        // User and password are set apart rather than as one "user:password" text, so a colon in
        // the user name does not split it in the wrong place.
        curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, proxyUser.constData());
        curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
    }

    curl_slist *rawHeaders = nullptr;
    // A line break inside a value would start a header of its own.
    const auto addHeader = [&rawHeaders](QString header) {
        header.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // curl_slist_append copies the text, so the temporary bytes may go at once.
        rawHeaders = curl_slist_append(rawHeaders, header.toUtf8().constData());
    };
    // The body follows the head at once: some servers answer "Expect: 100-continue" late or never.
    addHeader(QStringLiteral("Expect:"));
    if (!m_cookie.isNull())
        addHeader(QStringLiteral("cookie: ") + m_cookie);
    if (!m_contentType.isNull())
        addHeader(QStringLiteral("Content-Type: ") + m_contentType);
    if (m_content)
        addHeader(QStringLiteral("Content_Length: ") + QString::number(m_content->size()));
    // Takes over the finished list. libcurl does not copy it, so it must live until the transfer
    // has ended.
    const std::unique_ptr<curl_slist, HeaderListDeleter> headers(rawHeaders);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    if (body) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes; otherwise libcurl would measure it
        // as a C string. The bytes are not copied either, so body must stay unchanged until
        // curl_easy_perform returns.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body->constData());
    } else {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode result = curl_easy_perform(handle);

    // Stays 0 when no response arrived, for example after a failed connection.
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    m_responseCode = int(status);
    char *contentType = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        m_replyContentType = QString::fromUtf8(contentType);
    // The reply is stored before the result is judged, so after an HTTP error without a sink the
    // caller can still read the error page and its headers.
    m_setCookie = transfer.setCookie;
    m_replyBody = std::move(transfer.body);

    // A sink that stopped the transfer has what it wanted.
    const bool stoppedBySink = result == CURLE_WRITE_ERROR && transfer.stoppedBySink;
    // Covers more than a rejected server certificate: a failed TLS handshake, an unusable
    // authority file and a problem with the local certificate are reported as secure connection
    // failures as well.
    m_certificateRefused = result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CONNECT_ERROR
                           || result == CURLE_SSL_CACERT_BADFILE || result == CURLE_SSL_CERTPROBLEM;
    if (result == CURLE_ABORTED_BY_CALLBACK)
        return IoStatus::failure(shownAddress, QStringLiteral("cancelled"));
    if (result != CURLE_OK && !stoppedBySink) {
        // The error buffer holds the more detailed message, but libcurl may leave it empty; the
        // general text for the code stands in then.
        const QString reason = errorText[0] != '\0' ? QString::fromUtf8(errorText)
                                                    : QString::fromUtf8(curl_easy_strerror(result));
        return m_certificateRefused ? IoStatus::secureConnectionFailure(shownAddress, reason)
                                    : IoStatus::failure(shownAddress, reason);
    }
    // Reached with such a code mainly when there is no sink; with one, CURLOPT_FAILONERROR
    // normally ends the transfer earlier and the failure is returned above. A 404 reads "HTTP
    // status 404".
    if (m_responseCode >= 400)
        return IoStatus::failure(shownAddress,
                                 QStringLiteral("HTTP status ") + QString::number(m_responseCode));
    return IoStatus::success();
}

} // namespace orvella
