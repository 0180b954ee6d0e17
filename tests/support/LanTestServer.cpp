// The file server of a second installation, for the tests of the client side: it serves the data
// home below its own HOME on 127.0.0.1 at the port given (0: one the system picks) and prints
// "listening <port>" once it listens. It runs until it is ended. Names are never looked up: the
// server's look-up of its own address meets an empty table.
//
//   orvella_lan_test_server <port> [<request time-out in ms>]

#include "base/Console.h"
#include "lan/FileDispatcher.h"
#include "lan/FileServer.h"

#include <QGuiApplication>

#include <chrono>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    orvella::FileDispatcher::setHostLookup([](const QString &) { return QList<QHostAddress>(); });

    orvella::FileServer::Settings settings;
    settings.address = QHostAddress::LocalHost;
    settings.port = argc > 1 ? quint16(QString::fromLocal8Bit(argv[1]).toUInt()) : 0;
    if (argc > 2)
        settings.limits.request = std::chrono::milliseconds(QString::fromLocal8Bit(argv[2]).toLongLong());
    orvella::FileServer::StartError error;
    orvella::FileServer *server = orvella::FileServer::create(settings, &error);
    if (!server) {
        orvella::Console::errorLog(QStringLiteral("the server could not start: ") + error.text);
        return 1;
    }
    QObject::connect(server, &orvella::FileServer::serving, &application, [server] {
        // One write: the server thread's own log line could otherwise land inside this one.
        orvella::Console::log(QStringLiteral("listening %1").arg(server->serverPort()));
    });
    server->start();
    return application.exec();
}
