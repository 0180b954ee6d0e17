#pragma once

#include <QString>

namespace orvella {

class AlbumStrip;

// Who an album page side (AlbumMatPage) is: the strip that owns it (not owned; it outlives the
// side), its mat id (its identity in the strip, its page file and the remembered order sizes),
// the catalogue's id of its layout and its index label ("#" and its index) for the tool tip.
// Belongs to the side's thread.
class AlbumSideIdentity
{
public:
    AlbumSideIdentity(AlbumStrip *strip, const QString &matId)
        : m_strip(strip)
        , m_matId(matId)
    {}

    AlbumStrip *getBuildAlbum() const { return m_strip; }
    const QString &getMatID() const { return m_matId; }
    void setMatID(const QString &matId) { m_matId = matId; }
    // "" when the layout has none.
    const QString &getCatalogueMatID() const { return m_catalogueMatId; }
    void setCatalogueMatID(const QString &id) { m_catalogueMatId = id; }
    // "" until the side has an index.
    const QString &getIndexLabel() const { return m_indexLabel; }
    void setIndexLabel(const QString &label) { m_indexLabel = label; }

private:
    AlbumStrip *m_strip; // not owned
    QString m_matId;
    QString m_catalogueMatId = QStringLiteral("");
    QString m_indexLabel = QStringLiteral("");
};

} // namespace orvella
