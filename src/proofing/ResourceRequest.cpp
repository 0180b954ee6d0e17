/*
 * Sends a composed request to a site and stores the reply as a text file. Subclasses build up
 * m_request; the fetch puts requestBase in front of it, waits for the connector, joins the reply
 * lines and writes them privately. Connection and write failures are logged and returned, while
 * the bool form drops the reason.
 */
#include "proofing/ResourceRequest.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/metadata/MetadataWriter.h"
#include "base/net/URLConnector.h"
#include "base/settings/ServiceAddresses.h"

#include <QStringList>

namespace orvella {

ResourceRequest::~ResourceRequest() = default;

QString ResourceRequest::encode(const QString &text)
{
    return MetadataWriter::encode(text);
}

QString ResourceRequest::getBaseAddress()
{
    return ServiceAddresses::getMakerSiteAddress();
}

QString ResourceRequest::requestBase() const
{
    return getBaseAddress();
}

QString ResourceRequest::requestDiagnostic() const
{
    return URLConnector::diagnosticAddress(m_request);
}

bool ResourceRequest::submitForMetadataDocument(const QString &destinationFile) const
{
    return fetchMetadataDocument(destinationFile, nullptr).ok();
}

IoStatus ResourceRequest::fetchMetadataDocument(const QString &destinationFile,
                                                const std::atomic<bool> *cancelled) const
{
    if (m_request.isEmpty())
        return IoStatus::failure(QStringLiteral("no request"));
    Console::log(QStringLiteral("Request: ") + requestDiagnostic());
    URLConnector connector;
    connector.setUrl(requestBase() + m_request);
    connector.setCancelFlag(cancelled);
    const IoStatus fetched = connector.connect();
    if (!fetched) {
        Console::errorLog(fetched.errorMessage());
        return fetched;
    }
    // The separator follows the last line too, so the replies "a" and "b" end in a separator. An
    // empty reply still goes on to the write, as an empty document.
    QString document;
    for (const QString &line : connector.getReplyLines())
        document += line + MetadataWriter::lineSeparator();
    const IoStatus written = FileUtils::writePrivateFile(destinationFile, document.toUtf8());
    if (!written)
        Console::errorLog(written.errorMessage());
    return written;
}

} // namespace orvella
