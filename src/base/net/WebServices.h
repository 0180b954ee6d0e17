#pragma once

#include "base/IoResult.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <pugixml.hpp>

#include <memory>

namespace orvella {

// The client of the maker's XML web service: posts a request document, with the service key as
// the last child of its root, to the service's script (which dispatches on the query key
// "function") and returns the reply document, whose Property elements callers read into a map.
//
// Each call opens its own connection and blocks its thread for the request; the object holds only
// the service address, fixed when it is made. The caller's document must not change during a call.
// The key never reaches the log; a failure is logged once with the function, the HTTP status and
// the failure, and the request is never sent a second time.
class WebServices
{
public:
    using Document = std::unique_ptr<pugi::xml_document>;

    // A client of the service address of the settings (https).
    WebServices();

    const QString &getServiceAddress() const { return m_serviceAddress; }

    // Adds WebServicesSecuirtyKey (spelled so), holding the service key, as the last child of the
    // root element, also when the key is empty. False for a document without a root element.
    static bool appendSecurityKey(pugi::xml_document &document);

    // Adds the key, then posts the document to the service address with "?function=" and the name.
    IoResult<Document> postDocument(const QString &function, pugi::xml_document &document) const;

    // Posts the document as "application/xml" to the address and parses the reply. Fails when the
    // request fails (a refused TLS handshake among them), on an HTTP status of 400 or more, and
    // when the reply is not XML.
    IoResult<Document> connect(const QString &address, const pugi::xml_document &document) const;

    // The reply body of a request to the address as a document; fails, naming the address without
    // its query, when the body is not XML.
    static IoResult<Document> parseReply(const QByteArray &body, const QString &address);

    // The document as UTF-8 XML text with a declaration, unindented.
    static QByteArray writeDocument(const pugi::xml_document &document);

    // The key attribute and text of every Property element anywhere in the reply; a later key
    // replaces an earlier one.
    static QMap<QString, QString> xmlPropertiesToMap(const pugi::xml_document &reply);

private:
    QString m_serviceAddress;
};

} // namespace orvella
