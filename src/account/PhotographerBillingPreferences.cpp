/*
 * Keeps the list of fetched orders in memory and moves it to and from one XML file. Construction
 * loads the file; additions and clearing change only the memory until savePreferences writes the
 * whole list back.
 */
#include "account/PhotographerBillingPreferences.h"

#include "base/Console.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>

#include <pugixml.hpp>

namespace orvella {

PhotographerBillingPreferences::PhotographerBillingPreferences()
{
    loadPrefs();
}

void PhotographerBillingPreferences::loadPrefs()
{
    m_orderInfos.clear();
    const QString path = getPreferencesFile();
    if (!QFile::exists(path))
        return;
    const IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(path);
    if (!document) {
        Console::errorLog(QStringLiteral("Invalid systems prefs xml file!: ") + path + QLatin1Char(' ')
                          + document.errorMessage());
        return;
    }
    putInPrefs(*document.value());
}

void PhotographerBillingPreferences::reloadPreferences()
{
    loadPrefs();
}

// Appends to what the list already holds, which is why loadPrefs empties it first: loading a file
// of 3 records twice gives 3, not 6.
void PhotographerBillingPreferences::putInPrefs(const pugi::xml_document &document)
{
    for (const pugi::xml_node root : document.children(XML_ROOT)) {
        for (const pugi::xml_node element : root.children(PhotographerCCOrderInfo::XML_ORDER_INFO))
            m_orderInfos.append(PhotographerCCOrderInfo(element));
    }
}

QString PhotographerBillingPreferences::getPreferencesFile()
{
    return DataHome::getWebBillingFile();
}

// The pointer leads into the list itself. Use it at once and do not keep it across an addition, a
// clear or a reload.
const PhotographerCCOrderInfo *PhotographerBillingPreferences::getExistingOrderInfo(const QString &orderId) const
{
    for (const PhotographerCCOrderInfo &info : m_orderInfos) {
        if (info.matches(orderId))
            return &info;
    }
    return nullptr;
}

void PhotographerBillingPreferences::addOrderInfo(const QString &orderId)
{
    if (getExistingOrderInfo(orderId) != nullptr)
        return;
    m_orderInfos.append(
        PhotographerCCOrderInfo(orderId, QString::number(QDateTime::currentMSecsSinceEpoch())));
}

// The file keeps its records until the next save, which then writes a root element without
// children.
void PhotographerBillingPreferences::clearAllOrderInfos()
{
    m_orderInfos.clear();
}

std::unique_ptr<pugi::xml_document> PhotographerBillingPreferences::toXml() const
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child(XML_ROOT);
    for (const PhotographerCCOrderInfo &info : m_orderInfos)
        info.appendXml(root);
    return document;
}

IoStatus PhotographerBillingPreferences::savePreferences()
{
    // Held while the document is built and written, so two saves of this object cannot interleave.
    // Changes to the list do not take this lock.
    const QMutexLocker locker(&m_saveLock);
    const IoStatus written = XmlDocumentWriter::writePrivate(*toXml(), getPreferencesFile());
    if (!written)
        Console::errorLog(written.errorMessage());
    return written;
}

} // namespace orvella
