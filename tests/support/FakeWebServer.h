#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <memory>

namespace orvella::test {

// A loopback stand-in for the maker's web services and any other web site a test talks to: an
// HTTP/1.1 server on 127.0.0.1 and a free port, running on a thread of its own from construction
// to destruction. Tests script a reply per path (anything else gets 404), ask what arrived, and
// may make a path accept a request and never answer it, or hold its answer until they release it.
// The Https form serves TLS with a certificate for 127.0.0.1 made with the openssl tool and signed
// by a test authority of its own, which no client trusts until a test names it in the settings
// (trustCertificateAuthority).
//
// Every request is recorded before its reply is sent, so a client that got its reply finds its
// request in requests(). All calls are thread-safe.
class FakeWebServer
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request
    {
        QByteArray requestLine; // the first line as sent, without its line end
        QByteArray method;
        QByteArray path;  // without the query
        QByteArray query; // as sent, without the "?"
        Headers headers;  // names spelled as sent, in order
        QByteArray body;

        // The first header of that name, ignoring case; null when absent.
        QByteArray header(const QByteArray &name) const;
        // The name exactly as spelled, so "Content_Length" and "Content-Length" differ.
        bool hasHeaderSpelled(const QByteArray &name) const;
        // Form fields decoded ("+" is a blank, "%XX" a byte, UTF-8), in order.
        QList<QPair<QString, QString>> queryItems() const;
        QList<QPair<QString, QString>> formItems() const;
        // The first field of that name; null when absent.
        QString queryValue(const QString &name) const;
        QString formValue(const QString &name) const;
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain; charset=utf-8";
        Headers headers;
        // When not -1, the length announced instead of the body's: a longer one makes the reply
        // break off after the body, as a lost connection does.
        qint64 announcedLength = -1;
        // Sent with "Transfer-Encoding: chunked" and no announced length.
        bool chunked = false;
        // The body goes out in pieces of this many bytes (0: in one), each after the delay, which
        // also comes before the head: a client then reads the body in several reads.
        qsizetype pieceSize = 0;
        std::chrono::milliseconds delay{0};
        // After the body the connection stays open and silent until the client closes it: with a
        // longer announced length, a transfer that stalls.
        bool stallAfterBody = false;
    };

    enum class Transport { Http, Https };

    explicit FakeWebServer(Transport transport = Transport::Http);
    ~FakeWebServer();
    FakeWebServer(const FakeWebServer &) = delete;
    FakeWebServer &operator=(const FakeWebServer &) = delete;

    // False when the server could not start; errorString then says why.
    bool isListening() const;
    QString errorString() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>" (or https) followed by the path, which may hold a query.
    QString url(const QString &path = QStringLiteral("/")) const;

    void setReply(const QString &path, const Reply &reply);
    void setReply(const QString &path, const QByteArray &body);
    // For requests of the path whose query, or else whose form body, names the service function
    // ("function=<name>"); other requests of the path keep its own reply.
    void setFunctionReply(const QString &path, const QString &function, const QByteArray &body);
    void setFunctionReply(const QString &path, const QString &function, const Reply &reply);
    // One reply per request of the function in turn; the last one answers every later request.
    void setFunctionReplies(const QString &path, const QString &function, const QList<Reply> &replies);
    // For the function's requests whose parameters (decoded) are exactly these; before the
    // function's own replies.
    void setParameterReplies(const QString &path,
                             const QString &function,
                             const QString &parameters,
                             const QList<Reply> &replies);
    // Requests for the path are read and recorded but never answered; the connection stays open
    // until the client gives up or the server ends.
    void setSilent(const QString &path);
    // Requests for the path are read and recorded, and their replies held back, the connection
    // open, until releaseHeld: a service that stalls for as long as the test wants. With a field,
    // only the requests that carry it in their query or form (a login, not a probe of the page).
    void holdReplies(const QString &path, const QString &field = QString());
    // Sends the held replies of the path to the clients still waiting for them; later requests
    // are answered at once.
    void releaseHeld(const QString &path);
    // Requests of the path whose reply is held back, the client still waiting.
    int heldCount(const QString &path) const;

    QList<Request> requests() const;
    // Of one path only.
    QList<Request> requests(const QString &path) const;
    // Connections accepted so far, answered or not (after the TLS handshake for Https).
    int connectionCount() const;
    // Of those, the ones that have ended, closed by either side.
    int endedConnectionCount() const;

    // The test authority's certificate (PEM) of the Https form; null for Http.
    QString certificateAuthorityFile() const;
    // Makes every https request of the program trust this server's authority.
    void trustCertificateAuthority() const;

    // Points every maker's service address of the settings at this server, each at its script's
    // path, the maker's site at "/" and the update service at "/orvella/updates/".
    void serveMakerServices() const;

    // A loopback port that refuses every connection while this process lives: held by a socket
    // bound to it that never listens, so no other process (another test run beside this one) can
    // listen there and count this program's connections as its own.
    static quint16 closedPort();
    // A loopback port free a moment ago, for the program itself to bind: taken, then given back.
    static quint16 freePort();

    // Decodes a form-encoded text of name=value pairs joined by "&".
    static QList<QPair<QString, QString>> decodeForm(const QByteArray &text);

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};

} // namespace orvella::test
