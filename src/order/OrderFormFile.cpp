/*
 * Turns a project form file into an order, checks one without building an order, and keeps the
 * file's bytes when reading lost lines. The state travels in the order's own form object: read
 * fills the bytes and sets the pending flag, and backupBeforeFirstWrite later writes them out and
 * clears both.
 */
#include "order/OrderFormFile.h"

#include "base/FileUtils.h"
#include "base/XmlUtils.h"
#include "order/Order.h"

#include <QFile>

#include <pugixml.hpp>

namespace orvella {

IoResult<std::unique_ptr<Order>> OrderFormFile::read(const QString &orderFile, ImageProject *project)
{
    IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(orderFile);
    if (!document)
        return document.status();
    auto order = std::make_unique<Order>(-1, QString(""), project);
    order->m_orderVersion = Order::BARE_ORDER_VERSION;
    const IoStatus read = order->init(*document.value());
    // The failure is rebuilt with the path, since init is handed only the parsed document.
    if (!read)
        return IoStatus::failure(orderFile, read.errorMessage());
    OrderFormFile &form = *order->m_formFile;
    // The file is opened again for its raw bytes, which the parsed document does not give. An
    // order that kept its lines holds no copy.
    if (!form.m_removedLines.isEmpty()) {
        QFile file(orderFile);
        if (file.open(QIODevice::ReadOnly)) {
            form.m_droppedLinesFile = file.readAll();
            form.m_backupPending = true;
        }
    }
    return order;
}

IoStatus OrderFormFile::check(const QString &orderFile)
{
    IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(orderFile);
    if (!document)
        return document.status();
    const pugi::xml_node root = document.value()->document_element();
    const QString number = XmlUtils::getNodeValue(root, QStringLiteral("order-number"));
    const QString version = XmlUtils::getNodeValue(root, QStringLiteral("order-version"));
    // A missing or empty number passes: " 12 " is accepted, "12a" is not.
    const bool numberOk = number.isEmpty() || NumberText::toInt(number, kWhole);
    const bool versionOk = version.isEmpty() || NumberText::toDouble(version);
    // When both values are bad, the message quotes the order number.
    if (!numberOk || !versionOk)
        return IoStatus::failure(orderFile, NumberText::forInputString(numberOk ? version : number));
    return IoStatus::success();
}

IoStatus OrderFormFile::backupBeforeFirstWrite(Order &order, const QString &orderFile)
{
    OrderFormFile &form = *order.m_formFile;
    if (!form.m_backupPending)
        return IoStatus::success();
    const QString backup = orderFile + QStringLiteral(".bak");
    const IoStatus written = FileUtils::writePrivateFile(backup, form.m_droppedLinesFile);
    // On failure the flag and the bytes stay, so the next call tries again.
    if (!written)
        return written;
    form.m_backupPending = false;
    form.m_droppedLinesFile.clear();
    return IoStatus::success();
}

const QStringList &OrderFormFile::removedLines(const Order &order)
{
    return order.m_formFile->m_removedLines;
}

} // namespace orvella
