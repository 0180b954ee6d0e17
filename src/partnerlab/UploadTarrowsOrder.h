#pragma once

#include "labupload/UploadOrder.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTcpSocket;

namespace orvella {

class Order;
class TarrowsOrderData;

// Sends a finished partner order folder to the partner lab's own upload server over raw TCP, one
// connection per file with the order file 1234567.ini last, then tells the partner's web site and
// the maker's lab service that the order is complete.
//
// On each connection the client writes "Orvella\<partner order id>\<file name>" LF and the file's
// length in decimal LF (UTF-8), reads one acknowledgement line, sends the file's bytes and reads
// lines until the server closes; a line holding "Error", or none within the time-out, is a
// refusal. The folder is never changed.
//
// Threads: made on the GUI thread (the order's statistics are copied then); the upload runs on the
// task's thread as the base uploader's does, and every message goes through its presenter to the
// GUI thread.
class UploadTarrowsOrder : public UploadOrder
{
public:
    // Line waits: the acknowledgement, and the final line after the last byte.
    struct LineTimeouts
    {
        std::chrono::milliseconds acknowledgement{60000};
        std::chrono::milliseconds finalLine{60000};
    };
    static LineTimeouts lineTimeouts();
    // For every upload made afterwards; the tests shorten them.
    static void setLineTimeouts(const LineTimeouts &timeouts);

    // order may be null (no statistics are recorded then); it is read only here.
    UploadTarrowsOrder(std::shared_ptr<const OrvelLab> lab,
                       QWidget *parentWindow,
                       const QString &orderFolder,
                       std::shared_ptr<const TarrowsOrderData> orderData,
                       const Order *order);
    ~UploadTarrowsOrder() override;

    // The folder's file names in name order with 1234567.ini moved behind every other, the others
    // keeping their order.
    static QStringList sendingOrder(const QStringList &names);
    // The two header lines of one file.
    static QByteArray requestHeader(const QString &partnerOrderId, const QString &fileName, qint64 length);

protected:
    bool uploadOrderFile() override;
    // The partner's reply text to the completion notice; none when it could not be asked.
    virtual std::optional<QString> notfiyUploadCompleted(const QString &identityId);
    // The completion step: the partner told (up to four times), then the person and the maker's
    // statistics. False when the partner could not be told.
    bool notifyTarrowsCompletedUpload();

private:
    // A connection to the partner's upload server; none after the console line.
    std::unique_ptr<QTcpSocket> getPartnerConnectionSocket();
    // Asks "Lab server offline" until one connects; none when cancelled.
    std::unique_ptr<QTcpSocket> getPartnerLabConnection(bool testing);
    // One line, without its end; none when the stream ends or the wait runs out first.
    static std::optional<QString> readLine(QTcpSocket &socket, std::chrono::milliseconds timeout);
    // The total sent after this file; 0 when cancelled. A failed read or write is the failure.
    IoResult<qint64> sendFile(QTcpSocket &socket, const QString &file, qint64 sentSoFar);
    void showTarrowsConnectionError(const std::optional<QString> &reply);
    void showTarowsReceivingError(const std::optional<QString> &reply);
    void closeConnection(std::unique_ptr<QTcpSocket> &socket);

    QString m_orderFolder;
    std::shared_ptr<const TarrowsOrderData> m_orderData;
    // The order's statistics, copied when made: none without an order.
    bool m_hasStatistics = false;
    QString m_totalPrints;
    QList<QPair<QString, QString>> m_sizeTotals;
    LineTimeouts m_lineTimeouts;
};

// The same for a proof order: only the completion page differs.
class UploadTarrowsProofOrder : public UploadTarrowsOrder
{
public:
    using UploadTarrowsOrder::UploadTarrowsOrder;

protected:
    std::optional<QString> notfiyUploadCompleted(const QString &identityId) override;
};

} // namespace orvella
