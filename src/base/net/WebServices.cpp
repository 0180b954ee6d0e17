/*
 * Posts a request document, with the service key added, to an XML web service and turns the reply
 * body into a new document. postDocument forms the address and adds the key; connect writes the
 * document as bytes, sends them and passes the reply body to parseReply. xmlPropertiesToMap then
 * reads a returned document. A failure on the way is both logged here and returned, so callers
 * need not log it again.
 */
#include "base/net/WebServices.h"

#include "base/Console.h"
#include "base/settings/ServiceAddresses.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/net/URLConnector.h"

#include <QUrl>
#include <QUrlQuery>

namespace orvella {

namespace {

const QString kKeyElement = QStringLiteral("WebServicesSecuirtyKey");

// The function a request address asks for; only this part of its query is ever logged.
QString functionOf(const QString &address)
{
    return QUrlQuery(QUrl(address).query()).queryItemValue(QStringLiteral("function"), QUrl::FullyDecoded);
}

void logFailure(const QString &address, int status, const QString &failure)
{
    Console::log(QLatin1String("[WEBSERVICES FAILURE]: function ") + functionOf(address)
                 + QLatin1String(", HTTP status ") + QString::number(status) + QLatin1String(": ") + failure);
}

} // namespace

WebServices::WebServices()
    : m_serviceAddress(ServiceAddresses::getXmlWebServicesAddress())
{}

bool WebServices::appendSecurityKey(pugi::xml_document &document)
{
    pugi::xml_node root = document.document_element();
    if (!root)
        return false;
    // The key is asked for at each call, unlike the address, which the constructor stores. Each
    // call adds another element, which stays in the caller's document, so a document should pass
    // through here once.
    XmlUtils::createNode(root, kKeyElement, ServiceAddresses::getWebServicesKey());
    return true;
}

IoResult<WebServices::Document> WebServices::postDocument(const QString &function,
                                                          pugi::xml_document &document) const
{
    const QString address = m_serviceAddress + QLatin1String("?function=") + URLConnector::encode(function);
    if (!appendSecurityKey(document)) {
        const IoStatus failure
            = IoStatus::failure(URLConnector::diagnosticAddress(address),
                                QStringLiteral("the request document has no root element"));
        // Nothing has been sent yet, hence status 0, which the connector also gives when no reply
        // arrived.
        logFailure(address, 0, failure.errorMessage());
        return failure;
    }
    return connect(address, document);
}

IoResult<WebServices::Document> WebServices::connect(const QString &address,
                                                     const pugi::xml_document &document) const
{
    Console::log(QLatin1String("[WEBSERVICES REQUEST]: ") + URLConnector::diagnosticAddress(address));

    URLConnector connector;
    connector.setUrl(address);
    connector.setMethod(QStringLiteral("POST"));
    connector.setContentType(QStringLiteral("application/xml"));
    connector.setContent(writeDocument(document));
    const IoStatus status = connector.connect();
    if (!status.ok()) {
        logFailure(address, connector.getResponseCode(), status.errorMessage());
        return status;
    }

    IoResult<Document> reply = parseReply(connector.getReplyBody(), address);
    // A reply with status 200 can still fail to parse, so this failure is logged apart from that
    // of the request.
    if (!reply)
        logFailure(address, connector.getResponseCode(), reply.errorMessage());
    return reply;
}

IoResult<WebServices::Document> WebServices::parseReply(const QByteArray &body, const QString &address)
{
    auto reply = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result parsed = reply->load_buffer(body.constData(), size_t(body.size()));
    // pugixml reports an error for an empty body too, so an empty reply is a failure and not an
    // empty document.
    if (!parsed) {
        return IoStatus::failure(URLConnector::diagnosticAddress(address),
                                 QLatin1String("the reply is not XML: ")
                                     + QString::fromUtf8(parsed.description()));
    }
    return reply;
}

QByteArray WebServices::writeDocument(const pugi::xml_document &document)
{
    QByteArray bytes;
    // A document that begins with its own declaration keeps it, since a second one would make the
    // text malformed XML.
    if (document.first_child().type() != pugi::node_declaration)
        bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    return bytes + XmlDocumentWriter::toRawBytes(document);
}

QMap<QString, QString> WebServices::xmlPropertiesToMap(const pugi::xml_document &reply)
{
    QMap<QString, QString> properties;
    for (const pugi::xpath_node &found : reply.select_nodes("//Property")) {
        const pugi::xml_node property = found.node();
        // pugixml gives an empty string for a missing attribute, so a Property without a key is
        // stored under the empty key.
        properties.insert(XmlUtils::toQString(property.attribute("key").value()),
                          XmlUtils::toQString(property.text().get()));
    }
    return properties;
}

} // namespace orvella
