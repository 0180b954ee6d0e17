#pragma once

#include "base/IoResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

namespace orvella {

// One HTTP request built from an address, a method, name/value arguments and optional raw content,
// cookie and content type; connect sends it and keeps the reply for the caller to read.
//
// Names go on the wire as they are. Values added with addArg are form-encoded exactly once, whether
// they travel in the query or in the body; addEncodedArg is for a caller whose value is already
// encoded and must go on the wire as it is. Only http and https are spoken, certificates are
// verified (against the certificate authorities of the setting
// getCertificateAuthorityFile when it names a file, else the system's), redirects are not followed (a reply never picks the next host), and every request has a
// connect time-out plus the total or stall time-out of its kind. The process-wide proxy record is applied to every request.
//
// Nothing about the request or the reply is written to the log here: callers log, and they pass
// addresses through diagnosticAddress first, since queries and bodies may hold passwords.
//
// One object per request, used by one thread at a time; connect blocks that thread, so it belongs
// on a worker thread. The class itself shares no state beyond the one-time libcurl set-up.
class URLConnector
{
public:
    // One form argument, made only by addArg and addEncodedArg.
    class MyUrlParm
    {
    public:
        const QString &getName() const { return m_name; }
        // Null when the argument has no value: it is then sent as the name and "=" alone.
        const QString &getValue() const { return m_value; }
        // True when the value is sent as it is, because its caller encoded it already.
        bool isEncoded() const { return m_encoded; }

    private:
        friend class URLConnector;
        MyUrlParm(const QString &name, const QString &value, bool encoded);

        QString m_name;
        QString m_value;
        bool m_encoded;
    };

    // How long a request may take. A zero duration sets no limit of that kind.
    struct Timeouts
    {
        std::chrono::milliseconds connect{0};
        // From start to the last byte of the reply.
        std::chrono::milliseconds total{0};
        // Ends a transfer during which no byte moved for this long.
        std::chrono::milliseconds stall{0};

        // A request that reads a short reply: the default.
        static Timeouts shortReply();
        // A download or upload of any size, which may take long while bytes keep moving.
        static Timeouts transfer();
    };

    // Receives the reply body piece by piece, in order, instead of the connector keeping it;
    // announcedLength is the reply's announced content length, -1 when none was announced.
    // Returning false stops the transfer, which then counts as successful.
    using ReplySink = std::function<bool(const QByteArray &piece, qint64 announcedLength)>;

    URLConnector();

    // "GET" (the default) or "POST", compared ignoring case.
    const QString &getMethod() const { return m_method; }
    void setMethod(const QString &method) { m_method = method; }
    // Sent as the request's cookie header; none when null.
    const QString &getCookie() const { return m_cookie; }
    void setCookie(const QString &cookie) { m_cookie = cookie; }
    // The address; it may already end in "?" or hold a query of its own.
    const QString &getUrl() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    // Sent as "Content-Type"; none when null.
    const QString &getContentType() const { return m_contentType; }
    void setContentType(const QString &contentType) { m_contentType = contentType; }
    // The raw request body. Text goes on the wire in UTF-8. Content makes the request a POST whose
    // arguments travel in the query.
    const std::optional<QByteArray> &getContent() const { return m_content; }
    void setContent(const QString &text);
    void setContent(const QByteArray &bytes);
    const QList<MyUrlParm> &getArgs() const { return m_args; }
    void setArgs(const QList<MyUrlParm> &args) { m_args = args; }

    // Appends an argument whose value is encoded when the request is formed.
    void addArg(const QString &name, const QString &value);
    // Appends an argument whose value is already encoded and is sent unchanged.
    void addEncodedArg(const QString &name, const QString &encodedValue);

    const Timeouts &getTimeouts() const { return m_timeouts; }
    void setTimeouts(const Timeouts &timeouts) { m_timeouts = timeouts; }
    // With a sink, the body is handed to it and getReplyBody stays empty.
    void setReplySink(ReplySink sink) { m_sink = std::move(sink); }
    // Once the flag (not owned) is raised, the transfer is aborted and its connection closed within
    // about a second, whether bytes are moving or not; connect then fails as cancelled.
    void setCancelFlag(const std::atomic<bool> *cancelled) { m_cancelled = cancelled; }

    // Sends the request and receives the reply. Fails, with the address (without its query) and
    // the reason, when the address is malformed or not http or https, when the connection cannot
    // be made, when a time-out ends it, when sending or receiving fails, and when the reply's HTTP
    // status is 400 or more.
    IoStatus connect();

    // The reply, once connect has run: the HTTP status (0 when none arrived), the body, the
    // content type and the last "Set-Cookie" value (null when absent).
    int getResponseCode() const { return m_responseCode; }
    const QByteArray &getReplyBody() const { return m_replyBody; }
    // The body as UTF-8 lines without their line ends, in order.
    QStringList getReplyLines() const { return splitLines(m_replyBody); }
    const QString &getReturnContentType() const { return m_replyContentType; }
    const QString &getSetCookie() const { return m_setCookie; }
    // True when connect failed because the server's certificate was not trusted or the TLS
    // handshake failed.
    bool isCertificateRefused() const { return m_certificateRefused; }

    // The address with the arguments in its query: unchanged when there are none, else followed by
    // "?" and the argument text ("&" when the address already holds a query, nothing when it
    // already ends in "?" or "&").
    static QString formGetURL(const QList<MyUrlParm> &args, const QString &url);
    // name=value for each argument in order, joined by "&": the name as it is, the value encoded
    // unless its caller encoded it.
    static QString genParameterList(const QList<MyUrlParm> &args);

    // The form encoding of HTML forms over the text's UTF-8 bytes: ASCII letters, digits and
    // "-", "_", ".", "*" stay, a blank becomes "+", every other byte "%" and two upper-case
    // hexadecimal digits. Null for null.
    static QString encode(const QString &text);
    // The text with only the characters that a query cannot carry as they are percent-encoded
    // from UTF-8: blanks, control characters, non-ASCII, "%", "#", "|" and the other characters
    // outside RFC 3986's query set. Letters, digits, "-", ".", "_", "~", "/", "?", ":", "@" and
    // "!$&'()*+,;=" stay, keeping their meaning in the query. Null for null.
    static QString encodeUnsafe(const QString &text);
    // Lines as a line reader gives them: ends are "\n", "\r" or "\r\n", and a final line end adds
    // no empty line.
    static QStringList splitLines(const QByteArray &utf8);
    // The address as diagnostics may show it: no query, no fragment, no user or password.
    static QString diagnosticAddress(const QString &url);
    // Null when the address is one connect can send to, else why not.
    static QString addressProblem(const QString &url);

private:
    QString m_method;
    QString m_cookie;
    QString m_url;
    QString m_contentType;
    std::optional<QByteArray> m_content;
    QList<MyUrlParm> m_args;
    Timeouts m_timeouts;
    ReplySink m_sink;
    const std::atomic<bool> *m_cancelled = nullptr;

    int m_responseCode = 0;
    QByteArray m_replyBody;
    QString m_replyContentType;
    QString m_setCookie;
    bool m_certificateRefused = false;
};

} // namespace orvella
