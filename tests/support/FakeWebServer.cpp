/*
 * Runs a scripted HTTP or HTTPS server on a loopback port, so that a test can choose the replies a
 * client gets and read back what the client sent. Test threads write the scripts and read the
 * records; a thread of the server's own accepts connections, reads the scripts and writes the
 * records, with one mutex between them. Bytes gather per connection until they form a whole
 * request, which is recorded and then left silent, held until released, or answered from the most
 * specific script. Answers go out in pieces, optionally delayed, chunked or left hanging at the
 * end. Construction returns once the server listens or has failed, so the port can be used at
 * once.
 */
#include "FakeWebServer.h"

#include "base/OrderedHandoff.h"
#include "base/settings/ServiceAddresses.h"

#include <QFile>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace orvella::test {

namespace {

// A status outside the three still gets a phrase, so a scripted 503 goes out as "503 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// The plus signs are replaced before the percent codes are decoded. In the other order an encoded
// plus would turn into a space: "a%2Bb+c" must give "a+b c".
QString decodeFormPart(QByteArray part)
{
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

// Where a reply for one service function of a path is kept among the replies by path.
QString functionKey(const QString &path, const QString &function)
{
    return path + QStringLiteral("?function=") + function;
}

// Extends the function's key: path "/api", function "list" and parameters "7" give
// "/api?function=list&parameters=7". All three kinds of key share one hash, so writers and
// replyFor must build them through these helpers.
QString parameterKey(const QString &path, const QString &function, const QString &parameters)
{
    return functionKey(path, function) + QStringLiteral("&parameters=") + parameters;
}

// The first of several items with the same name wins. A null string means that the name is absent,
// or that it came without an equals sign; serve tests for null to decide where to look next.
QString firstValue(const QList<QPair<QString, QString>> &items, const QString &name)
{
    for (const auto &item : items) {
        if (item.first == name)
            return item.second;
    }
    return QString();
}

// The request whose head and body have arrived whole at the front of the buffer; none yet when
// more bytes are needed.
std::optional<FakeWebServer::Request> takeRequest(QByteArray &buffer)
{
    // The blank line that ends the head. Until it has arrived the buffer stays as it is and the
    // next bytes are appended to it.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    // Splitting at the line feed leaves a carriage return on the lines, which the trimming below
    // removes.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    FakeWebServer::Request request;
    request.requestLine = lines.value(0).trimmed();
    const QList<QByteArray> requestLine = request.requestLine.split(' ');
    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    const qsizetype question = target.indexOf('?');
    // A target of "/lab_api.php?function=list" gives the path "/lab_api.php" and the query
    // "function=list". Scripts are looked up by this path, so they are keyed without the question
    // mark.
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QByteArray() : target.mid(question + 1);
    // Stays 0 when no such header comes, and the request is then whole as soon as its head is.
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // The 4 is the length of the blank-line mark. With the head ending at 50 and a content length
    // of 10, the body starts at 54 and 64 bytes must be there; with fewer, nothing is consumed and
    // the next call parses the same head again.
    const qsizetype bodyStart = headEnd + 4;
    if (buffer.size() - bodyStart < contentLength)
        return std::nullopt;
    request.body = buffer.mid(bodyStart, contentLength);
    // Takes out just this request, so bytes that follow it move to the front of the buffer.
    buffer.remove(0, bodyStart + contentLength);
    return request;
}

} // namespace

// Compares names without regard to case, as HTTP does, and gives the first match, or a null array
// when there is none.
QByteArray FakeWebServer::Request::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}

// Compares byte for byte, unlike header(): "content-type" does not match a received
// "Content-Type". It lets a test check the spelling a client sent.
bool FakeWebServer::Request::hasHeaderSpelled(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first == name)
            return true;
    }
    return false;
}

QList<QPair<QString, QString>> FakeWebServer::Request::queryItems() const
{
    return decodeForm(query);
}

QList<QPair<QString, QString>> FakeWebServer::Request::formItems() const
{
    return decodeForm(body);
}

// Decodes the whole query again on each call, and gives null for a missing name.
QString FakeWebServer::Request::queryValue(const QString &name) const
{
    return firstValue(queryItems(), name);
}

QString FakeWebServer::Request::formValue(const QString &name) const
{
    return firstValue(formItems(), name);
}

// Gives a port where connecting is refused: the socket is bound, which keeps the port taken, but
// does not listen. The result is 0 when no port could be had.
quint16 FakeWebServer::closedPort()
{
    // Without SO_REUSEADDR, unlike a server of Qt's, so that no listener of any process shares it.
    // The socket stays open until the process ends.
    const int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (held < 0)
        return 0;
    // The zeroed port asks the system to choose one; getsockname then writes the chosen port back
    // into this structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(held, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(held, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        ::close(held);
        return 0;
    }
    return ntohs(address.sin_port);
}

// Learns a port by listening on it for a moment. Unlike with closedPort, nothing holds the port
// after the return, so that the caller can listen there itself.
quint16 FakeWebServer::freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Splits first and decodes afterwards, so encoded separators stay part of a value: "a=1%262&b"
// gives a with "1&2" and b with a null value. Order and duplicates are kept.
QList<QPair<QString, QString>> FakeWebServer::decodeForm(const QByteArray &text)
{
    QList<QPair<QString, QString>> items;
    // Splitting an empty text would give one empty part, and so an item without a name.
    if (text.isEmpty())
        return items;
    for (const QByteArray &pair : text.split('&')) {
        // The first equals sign separates; later ones belong to the value, so "x=a=b" gives x the
        // value "a=b".
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            items.append({decodeFormPart(pair), QString()});
        else
            items.append({decodeFormPart(pair.left(equals)), decodeFormPart(pair.mid(equals + 1))});
    }
    return items;
}

// The server's state. The QTcpServer and its sockets live on the server thread; the scripted
// replies and the records are shared under the mutex.
class FakeWebServer::Worker
{
public:
    explicit Worker(Transport transport);
    ~Worker();

    void serve(QTcpSocket *socket);
    // The scripted reply for a request of the path and function; under the mutex.
    Reply replyFor(const QString &path, const QString &function, const QString &parameters);
    // The head of the reply and then its body.
    void answer(QTcpSocket *socket, const Reply &reply);
    // Writes the pieces in order, waiting the delay before each, then ends the connection, or
    // leaves it open when stall is set.
    void writePieces(QTcpSocket *socket,
                     std::shared_ptr<QList<QByteArray>> pieces,
                     std::chrono::milliseconds delay,
                     bool stall);

    // Set at construction and unchanged after, which is why url() reads it without the mutex.
    Transport transport;
    QThread thread;
    QObject *context = nullptr;   // lives on the server thread; owns nothing
    QTcpServer *server = nullptr; // made and deleted on the server thread
    // Removed with its files when the worker goes, so the path from certificateAuthorityFile() is
    // good only as long as the server lives.
    QTemporaryDir certificateFolder;

    // Guards the scripts, the records and the startup results below once the server thread runs.
    // It is not recursive: code that holds it must not call a method that takes it.
    mutable std::mutex mutex;
    // By path, or by path and function: the replies still to come, the last one kept.
    QHash<QString, QList<Reply>> replies;
    // Requests of these paths are recorded but get no answer; setReply for the path takes it out
    // again.
    QSet<QString> silentPaths;
    // A request of a held path waits here, with what chooses its reply, until it is released.
    struct Held
    {
        QPointer<QTcpSocket> socket; // on the server thread; gone once the client left
        QString path;
        QString function;
        QString parameters;
    };
    QHash<QString, QString> heldPaths; // the field a held request carries; null for any
    // In order of arrival, which is also the order in which releaseHeld hands out replies.
    QList<Held> held;
    // In the order in which they became whole, silent and held ones included.
    QList<Request> received;
    int connections = 0;
    int endedConnections = 0;
    // Null unless the certificate could not be made or listening failed.
    QString error;
    // Stays 0 until the server listens; isListening() relies on that.
    quint16 port = 0;
    bool listening = false; // the server thread has made its server (listening or with the error)
    std::condition_variable listened;
};

namespace {

// Runs the openssl tool; null when it succeeded, else why not.
QString runOpenssl(const QStringList &arguments)
{
    QProcess openssl;
    // The tool explains failures on its error channel; merged, that text is part of what readAll
    // gives for the message below.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // The wait also fails when the tool could not be started or takes longer than 60 seconds.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return QStringLiteral("openssl could not make a certificate: ") + openssl.errorString()
               + QLatin1Char(' ') + QString::fromLocal8Bit(openssl.readAll());
    return QString();
}

// A certificate for 127.0.0.1 signed by a test authority of its own (authority.pem in the
// folder), or the reason there is none.
QString makeCertificate(const QString &folder, QSslCertificate &certificate, QSslKey &key)
{
    const QString authorityFile = folder + QStringLiteral("/authority.pem");
    const QString authorityKeyFile = folder + QStringLiteral("/authority-key.pem");
    const QString requestFile = folder + QStringLiteral("/request.pem");
    const QString extensionFile = folder + QStringLiteral("/extensions.cnf");
    const QString certificateFile = folder + QStringLiteral("/cert.pem");
    const QString keyFile = folder + QStringLiteral("/key.pem");
    // Shared by both key-making calls. Without -nodes the tool would ask for a passphrase to
    // encrypt the key file, and nobody is there to answer.
    const QStringList ecKey{QStringLiteral("-newkey"),
                            QStringLiteral("ec"),
                            QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"),
                            QStringLiteral("-nodes")};
    // With -x509 the tool writes a self-signed certificate instead of a request: this is the
    // authority that signs the server's certificate below.
    QString problem = runOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                                 + QStringList{QStringLiteral("-days"),
                                               QStringLiteral("2"),
                                               QStringLiteral("-subj"),
                                               QStringLiteral("/CN=Photaria test authority"),
                                               QStringLiteral("-keyout"),
                                               authorityKeyFile,
                                               QStringLiteral("-out"),
                                               authorityFile});
    // Makes the server's own key and a request to have it signed. Each step runs only while there
    // is no problem, so the first failure is the one reported.
    if (problem.isNull())
        problem = runOpenssl(QStringList{QStringLiteral("req")} + ecKey
                             + QStringList{QStringLiteral("-subj"),
                                           QStringLiteral("/CN=127.0.0.1"),
                                           QStringLiteral("-keyout"),
                                           keyFile,
                                           QStringLiteral("-out"),
                                           requestFile});
    // Clients match an IP address against the subject's alternative names, so the common name
    // alone would not do. The signing call takes the extension from this file.
    QFile extensions(extensionFile);
    if (problem.isNull()
        && (!extensions.open(QIODevice::WriteOnly) || extensions.write("subjectAltName=IP:127.0.0.1\n") < 0))
        problem = QStringLiteral("the certificate's extensions cannot be written");
    // Closing flushes the text to disk; the tool started next has to find it there.
    extensions.close();
    // Signs the request with the authority's key. The authority is new and has no serial number
    // file yet, so -CAcreateserial makes one.
    if (problem.isNull())
        problem = runOpenssl({QStringLiteral("x509"),
                              QStringLiteral("-req"),
                              QStringLiteral("-in"),
                              requestFile,
                              QStringLiteral("-CA"),
                              authorityFile,
                              QStringLiteral("-CAkey"),
                              authorityKeyFile,
                              QStringLiteral("-CAcreateserial"),
                              QStringLiteral("-days"),
                              QStringLiteral("2"),
                              QStringLiteral("-extfile"),
                              extensionFile,
                              QStringLiteral("-out"),
                              certificateFile});
    if (!problem.isNull())
        return problem;
    QFile certificateText(certificateFile);
    QFile keyText(keyFile);
    if (!certificateText.open(QIODevice::ReadOnly) || !keyText.open(QIODevice::ReadOnly))
        return QStringLiteral("the certificate files cannot be read");
    // Neither constructor reports an error; text that does not parse gives a null object, which is
    // checked below. The key type must match the one asked of the tool above.
    certificate = QSslCertificate(certificateText.readAll(), QSsl::Pem);
    key = QSslKey(keyText.readAll(), QSsl::Ec, QSsl::Pem);
    if (certificate.isNull() || key.isNull())
        return QStringLiteral("the certificate files do not parse");
    return QString();
}

} // namespace

// Returns when the outcome is settled: either port is set, or error tells why there is no server.
FakeWebServer::Worker::Worker(Transport kind)
    : transport(kind)
{
    QSslCertificate certificate;
    QSslKey key;
    if (transport == Transport::Https) {
        error = makeCertificate(certificateFolder.path(), certificate, key);
        // No thread has been started here and context is still null, by which the destructor knows
        // that there is nothing to stop.
        if (!error.isNull())
            return;
    }

    // The server is made by the first call the thread runs, queued before the thread starts: the
    // start then orders the call's making before its run, as ThreadSanitizer sees (it sees no lock
    // of Qt's event queue, which Qt does not build with it).
    context = new QObject;
    context->moveToThread(&thread);
    QMetaObject::invokeMethod(
        context,
        [this, certificate, key] {
            if (transport == Transport::Https) {
                auto *tlsServer = new QSslServer;
                QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
                configuration.setLocalCertificate(certificate);
                configuration.setPrivateKey(key);
                // The server asks the client for no certificate; the client can still verify the
                // server's.
                configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
                tlsServer->setSslConfiguration(configuration);
                server = tlsServer;
            } else {
                server = new QTcpServer;
            }
            // The signal comes once a socket has joined the queue, which for TLS is after the
            // handshake. The loop empties the queue, as more than one connection may be waiting.
            QObject::connect(server, &QTcpServer::pendingConnectionAvailable, server, [this] {
                while (QTcpSocket *socket = server->nextPendingConnection())
                    serve(socket);
            });
            std::lock_guard lock(mutex);
            // Port 0 lets the system choose a free port, so servers running side by side do not
            // collide.
            if (server->listen(QHostAddress::LocalHost, 0))
                port = server->serverPort();
            else
                error = server->errorString();
            listening = true;
            listened.notify_all();
        },
        Qt::QueuedConnection);
    thread.start();
    std::unique_lock lock(mutex);
    // The flag covers both orders: if the thread was done before this wait began, its notification
    // is already past and the flag alone ends the wait. It also filters out spurious wakeups.
    listened.wait(lock, [this] { return listening; });
}

FakeWebServer::Worker::~Worker()
{
    if (context) {
        // Deletes the server, and with it the sockets that are its children, on the thread they
        // belong to. That needs the event loop, so it comes before quit. The call blocks, so the
        // worker must not be destroyed from the server thread itself.
        QMetaObject::invokeMethod(
            context, [this] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        // Safe to delete from here only because its thread has ended.
        delete context;
    }
    // What the server thread wrote under the lock (the requests it kept) goes after it: taking the
    // lock orders that, where Qt's wait for the thread orders nothing a thread sanitizer sees.
    const std::lock_guard lock(mutex);
}

// Sets up one connection, on the server thread. The handlers have the socket as their context, so
// they end with it.
void FakeWebServer::Worker::serve(QTcpSocket *socket)
{
    {
        std::lock_guard lock(mutex);
        ++connections;
    }
    // Owned by the readyRead handler, so what has arrived of a request is kept from one signal to
    // the next.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
        {
            std::lock_guard lock(mutex);
            ++endedConnections;
            // A client that gave up waits for nothing more.
            held.removeIf([socket](const Held &waiting) { return waiting.socket == socket; });
        }
        // The socket is still emitting its signal here, so its deletion has to wait for the event
        // loop.
        socket->deleteLater();
    });
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const std::optional<Request> request = takeRequest(*buffer);
        if (!request)
            return;
        const QString path = QString::fromUtf8(request->path);
        QString function = request->queryValue(QStringLiteral("function"));
        // The function may come in the query or in a posted form; the query wins. The parameters
        // below follow the same rule.
        if (function.isNull())
            function = request->formValue(QStringLiteral("function"));
        QString parameters = request->queryValue(QStringLiteral("parameters"));
        if (parameters.isNull())
            parameters = request->formValue(QStringLiteral("parameters"));
        Reply reply;
        {
            // The request is recorded before its treatment is decided, so a test also sees the
            // requests that get no answer yet.
            std::lock_guard lock(mutex);
            received.append(*request);
            // Silence is checked before holding, so a path that is both stays silent. The
            // connection remains open without a reply.
            if (silentPaths.contains(path))
                return;
            const auto holding = heldPaths.constFind(path);
            // With the field "job", a request for "?job=5" waits while one without a job is
            // answered at once. A null field holds each request of the path.
            if (holding != heldPaths.constEnd()
                && (holding->isNull() || !request->queryValue(*holding).isNull()
                    || !request->formValue(*holding).isNull())) {
                // No reply is taken from the scripts yet. It is chosen at release, so a script set
                // in the meantime still counts.
                held.append({socket, path, function, parameters});
                return;
            }
            reply = replyFor(path, function, parameters);
        }
        // Called without the lock: answering can end the connection, and the disconnected handler
        // takes the same mutex.
        answer(socket, reply);
    });
}

// Looks for a script under path, function and parameters, then under path and function, then under
// the path alone. The caller holds the mutex, since this may shorten a queue.
FakeWebServer::Reply
FakeWebServer::Worker::replyFor(const QString &path, const QString &function, const QString &parameters)
{
    const QString byFunction = functionKey(path, function);
    const QString byParameters = parameterKey(path, function, parameters);
    QList<Reply> *queue = replies.contains(byParameters) ? &replies[byParameters]
                          : replies.contains(byFunction) ? &replies[byFunction]
                          : replies.contains(path)       ? &replies[path]
                                                         : nullptr;
    // A more specific key with an empty list still counts as found, so it gives this 404 rather
    // than falling back to a broader script.
    if (!queue || queue->isEmpty())
        return Reply{404, "no reply scripted for this path", "text/plain", {}};
    // Replies A and B are given as A, B, B and so on: the last one stays in the queue for later
    // requests.
    return queue->size() > 1 ? queue->takeFirst() : queue->constFirst();
}

void FakeWebServer::Worker::answer(QTcpSocket *socket, const Reply &reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    if (reply.chunked) {
        head += "Transfer-Encoding: chunked\r\n";
    } else {
        // A script may announce a length other than the body's; a negative value means the real
        // size. Announcing 100 with a body of 40 bytes leaves the client expecting 60 more.
        const qint64 length = reply.announcedLength >= 0 ? reply.announcedLength : reply.body.size();
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    head += "Connection: close\r\n";
    // Scripted headers are added after the ones above and do not replace them, so one of the same
    // name goes out twice.
    for (const auto &header : reply.headers)
        head += header.first + ": " + header.second + "\r\n";
    QList<QByteArray> pieces{head + "\r\n"};
    // Without a piece size the whole body is one piece. The lower bound of 1 keeps the step of the
    // loop above zero.
    const qsizetype pieceSize
        = reply.pieceSize > 0 ? reply.pieceSize : std::max<qsizetype>(reply.body.size(), 1);
    // A body of 10 bytes with piece size 4 gives pieces of 4, 4 and 2. In chunked form each is
    // preceded by its size in hexadecimal, so 16 bytes are announced as "10".
    for (qsizetype at = 0; at < reply.body.size(); at += pieceSize) {
        const QByteArray piece = reply.body.mid(at, pieceSize);
        pieces.append(reply.chunked ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece);
    }
    // A chunk of size zero ends a chunked body. As a piece of its own it also waits for the delay.
    if (reply.chunked)
        pieces.append("0\r\n\r\n");
    writePieces(socket, std::make_shared<QList<QByteArray>>(pieces), reply.delay, reply.stallAfterBody);
}

// Takes one piece off the shared list and calls itself for the rest. Three pieces with a delay of
// 100 ms go out after about 100, 200 and 300 ms, and the connection ends right after the last.
void FakeWebServer::Worker::writePieces(QTcpSocket *socket,
                                        std::shared_ptr<QList<QByteArray>> pieces,
                                        std::chrono::milliseconds delay,
                                        bool stall)
{
    if (pieces->isEmpty()) {
        // Disconnecting lets bytes still waiting in the socket go out first. When stalling, it is
        // left to the client to end the connection.
        if (!stall)
            socket->disconnectFromHost();
        return;
    }
    const auto writeNext = [this, socket, pieces, delay, stall] {
        socket->write(pieces->takeFirst());
        socket->flush();
        writePieces(socket, pieces, delay, stall);
    };
    // The socket is the timer's context: if it is deleted while a piece waits, the call is dropped
    // and does not reach a dead socket.
    if (delay.count() > 0)
        QTimer::singleShot(delay, socket, writeNext);
    else
        writeNext();
}

FakeWebServer::FakeWebServer(Transport transport)
    : m_worker(std::make_unique<Worker>(transport))
{}

// Defined here, where Worker is complete, because the unique_ptr has to delete it.
FakeWebServer::~FakeWebServer() = default;

bool FakeWebServer::isListening() const
{
    std::lock_guard lock(m_worker->mutex);
    return m_worker->port != 0;
}

QString FakeWebServer::errorString() const
{
    std::lock_guard lock(m_worker->mutex);
    return m_worker->error;
}

quint16 FakeWebServer::port() const
{
    std::lock_guard lock(m_worker->mutex);
    return m_worker->port;
}

// Takes no lock itself, as port() does. The path is appended as it stands, so it must begin with a
// slash.
QString FakeWebServer::url(const QString &path) const
{
    const QString scheme
        = m_worker->transport == Transport::Https ? QStringLiteral("https") : QStringLiteral("http");
    return scheme + QStringLiteral("://127.0.0.1:") + QString::number(port()) + path;
}

// Replaces the replies still queued for the path and ends its silence. Scripts for a function of
// the path stay and take precedence.
void FakeWebServer::setReply(const QString &path, const Reply &reply)
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->silentPaths.remove(path);
    m_worker->replies.insert(path, {reply});
}

void FakeWebServer::setReply(const QString &path, const QByteArray &body)
{
    Reply reply;
    reply.body = body;
    setReply(path, reply);
}

void FakeWebServer::setFunctionReply(const QString &path, const QString &function, const QByteArray &body)
{
    Reply reply;
    reply.body = body;
    setFunctionReply(path, function, reply);
}

void FakeWebServer::setFunctionReply(const QString &path, const QString &function, const Reply &reply)
{
    setFunctionReplies(path, function, {reply});
}

// Replaces what was left of the function's queue. It does not end a silence set for the path;
// setReply does that.
void FakeWebServer::setFunctionReplies(const QString &path,
                                       const QString &function,
                                       const QList<Reply> &replies)
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->replies.insert(functionKey(path, function), replies);
}

// Takes precedence over the function's replies when the request's decoded parameters equal this
// text exactly.
void FakeWebServer::setParameterReplies(const QString &path,
                                        const QString &function,
                                        const QString &parameters,
                                        const QList<Reply> &replies)
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->replies.insert(parameterKey(path, function, parameters), replies);
}

// Scripts for the path are kept, but are not used while it is silent.
void FakeWebServer::setSilent(const QString &path)
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->silentPaths.insert(path);
}

// Affects requests that become whole from now on. A second call for the path replaces its field.
void FakeWebServer::holdReplies(const QString &path, const QString &field)
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->heldPaths.insert(path, field);
}

// Returns without waiting for the answers. The hold is lifted before the waiting requests are
// collected: in the other order, a request arriving in between would be held with nothing left to
// release it.
void FakeWebServer::releaseHeld(const QString &path)
{
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->heldPaths.remove(path);
    }
    // The waiting sockets live on the server thread: they are answered there.
    OrderedHandoff::post(m_worker->context, [worker = m_worker.get(), path] {
        // Replies are chosen under the lock and sent after it, for the same reason as in serve.
        QList<std::pair<QPointer<QTcpSocket>, Reply>> answers;
        {
            std::lock_guard lock(worker->mutex);
            // The index moves on only past an entry that stays, since removal shifts the next one
            // into its place. Releasing a from a, b, a removes the first, skips b and removes the
            // last.
            for (qsizetype index = 0; index < worker->held.size();) {
                const Worker::Held waiting = worker->held.at(index);
                if (waiting.path != path) {
                    ++index;
                    continue;
                }
                worker->held.removeAt(index);
                answers.append({waiting.socket, worker->replyFor(waiting.path, waiting.function, waiting.parameters)});
            }
        }
        for (const auto &[socket, reply] : answers) {
            // The pointer is null once the socket is deleted; the state also rules out one that is
            // closing but not yet deleted.
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                worker->answer(socket, reply);
        }
    });
}

// Counts what waits at this moment; the number falls when the path is released or a waiting client
// leaves.
int FakeWebServer::heldCount(const QString &path) const
{
    std::lock_guard lock(m_worker->mutex);
    return int(std::count_if(m_worker->held.cbegin(), m_worker->held.cend(),
                             [&](const Worker::Held &waiting) { return waiting.path == path; }));
}

QList<FakeWebServer::Request> FakeWebServer::requests() const
{
    // A copy of its own, made under the lock: a shared copy would detach on its first non-const
    // use, outside the lock, while the server thread may be moving the list's requests.
    std::lock_guard lock(m_worker->mutex);
    QList<Request> copy = m_worker->received;
    copy.detach();
    return copy;
}

// Filters a copy, so the lock is not held meanwhile. The path is compared without its query.
QList<FakeWebServer::Request> FakeWebServer::requests(const QString &path) const
{
    QList<Request> matching;
    for (const Request &request : requests()) {
        if (QString::fromUtf8(request.path) == path)
            matching.append(request);
    }
    return matching;
}

// Counts connections, not requests, so one that sent nothing whole is included.
int FakeWebServer::connectionCount() const
{
    std::lock_guard lock(m_worker->mutex);
    return m_worker->connections;
}

// Counts a connection whichever side ended it.
int FakeWebServer::endedConnectionCount() const
{
    std::lock_guard lock(m_worker->mutex);
    return m_worker->endedConnections;
}

// Null for plain HTTP, which has no certificate.
QString FakeWebServer::certificateAuthorityFile() const
{
    return m_worker->transport == Transport::Https
               ? m_worker->certificateFolder.filePath(QStringLiteral("authority.pem"))
               : QString();
}

// Over plain HTTP this passes a null string on to the settings.
void FakeWebServer::trustCertificateAuthority() const
{
    ServiceAddresses::setCertificateAuthorityFile(certificateAuthorityFile());
}

// The addresses carry the port of this server, so another server needs a call of its own. The
// maker's site and the storefront share the path "/", so one script for it answers both.
void FakeWebServer::serveMakerServices() const
{
    ServiceAddresses::setMakerSiteAddress(url(QStringLiteral("/")));
    ServiceAddresses::setUpdateServiceAddress(url(QStringLiteral("/orvella/updates/")));
    ServiceAddresses::setLabApiAddress(url(QStringLiteral("/lab_api.php?")));
    ServiceAddresses::setStatsApiAddress(url(QStringLiteral("/phov_stats_api.php?")));
    ServiceAddresses::setLabIpLookupAddress(url(QStringLiteral("/orvella/utils/get_lab_ip.php?")));
    ServiceAddresses::setErrorNotificationAddress(
        url(QStringLiteral("/orvella/utils/error_notification.php")));
    ServiceAddresses::setLabIpRegistrationAddress(url(QStringLiteral("/lab/lab_upload.php?")));
    ServiceAddresses::setLabConfigDownloadAddress(url(QStringLiteral("/orvella/utils/get_config_file.php?")));
    ServiceAddresses::setXmlWebServicesAddress(
        url(QStringLiteral("/orvella/utils/web_services/xml_web_services.php")));
    ServiceAddresses::setStorefrontAddress(url(QStringLiteral("/")));
}

} // namespace orvella::test
