/*
 * Carries the three texts of a published album between the program and the project's XML. Reading
 * and writing follow one rule, all values or none: the element constructor drops a partial set,
 * and appendXml writes a partial set as an empty element, which reads back as a review without
 * values.
 */
#include "project/AlbumReview.h"

#include "base/XmlUtils.h"

#include <pugixml.hpp>

namespace orvella {

namespace {

const QString kLocalAlbumName = QStringLiteral("local-album-name");
const QString kRemoteAlbumId = QStringLiteral("remote-album-id");
const QString kAlbumType = QStringLiteral("album-type");

// A QString can be empty without being null; folding both into null lets callers, appendXml among
// them, test with isNull alone.
QString presentOrNull(const QString &value)
{
    return value.isEmpty() ? QString() : value;
}

} // namespace

AlbumReview::AlbumReview(const QString &localAlbumName,
                         const QString &remoteAlbumId,
                         const QString &albumType)
    : m_localAlbumName(localAlbumName)
    , m_remoteAlbumId(remoteAlbumId)
    , m_albumType(albumType)
{}

AlbumReview::AlbumReview(const pugi::xml_node &element)
{
    // Read into locals first, so that an incomplete element leaves all three members null instead
    // of some of them filled.
    const QString localAlbumName = XmlUtils::getNodeValue(element, kLocalAlbumName);
    const QString remoteAlbumId = XmlUtils::getNodeValue(element, kRemoteAlbumId);
    const QString albumType = XmlUtils::getNodeValue(element, kAlbumType);
    // A review missing a value is of no use to the review service, so it keeps none.
    if (localAlbumName.isEmpty() || remoteAlbumId.isEmpty() || albumType.isEmpty())
        return;
    m_localAlbumName = localAlbumName;
    m_remoteAlbumId = remoteAlbumId;
    m_albumType = albumType;
}

QString AlbumReview::getLocalAlbumName() const
{
    return presentOrNull(m_localAlbumName);
}

QString AlbumReview::getRemoteAlbumID() const
{
    return presentOrNull(m_remoteAlbumId);
}

QString AlbumReview::getAlbumType() const
{
    return presentOrNull(m_albumType);
}

void AlbumReview::appendXml(pugi::xml_node parent) const
{
    // Appended before the check, so an incomplete review still leaves its element: with the name
    // "Spring", the id "17" and no type, neither text is written.
    pugi::xml_node review = parent.append_child("album-review");
    if (getLocalAlbumName().isNull() || getRemoteAlbumID().isNull() || getAlbumType().isNull())
        return;
    XmlUtils::createNode(review, kLocalAlbumName, m_localAlbumName);
    XmlUtils::createNode(review, kRemoteAlbumId, m_remoteAlbumId);
    XmlUtils::createNode(review, kAlbumType, m_albumType);
}

} // namespace orvella
