#pragma once

#include <QString>

namespace pugi {
class xml_node;
}

namespace orvella {

// One album design of the project published for customer review: the album's name in the project,
// the id the review service gave it and the album type. Each value is a text or absent (null); a
// review read from a file holds either all three or none. A plain value.
class AlbumReview
{
public:
    // As given, unchecked.
    AlbumReview(const QString &localAlbumName, const QString &remoteAlbumId, const QString &albumType);
    // From an album-review element: all three values when each child holds text, else none.
    explicit AlbumReview(const pugi::xml_node &element);

    // Null when absent or empty.
    QString getLocalAlbumName() const;
    QString getRemoteAlbumID() const;
    QString getAlbumType() const;

    // Appends an album-review element to the parent: with its three children when every value is
    // there, else empty.
    void appendXml(pugi::xml_node parent) const;

private:
    QString m_localAlbumName;
    QString m_remoteAlbumId;
    QString m_albumType;
};

} // namespace orvella
