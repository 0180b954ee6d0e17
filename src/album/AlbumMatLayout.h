#pragma once

#include "album/AlbumCompany.h"

#include <QHash>
#include <QPainterPath>
#include <QString>

namespace orvella {

class AlbumCompany;

// The openings of one catalogue mat as a plain value: each opening's attribute record under its
// location id (the opening's catalogue key), and the outline of every custom opening that has
// one. A copy shares its data, so sides on any thread can hold the layout of a catalogue that
// lives elsewhere.
class AlbumMatLayout
{
public:
    AlbumMatLayout() = default;
    AlbumMatLayout(AlbumCompany::Table openings, QHash<QString, QPainterPath> outlines);

    // The openings of the mat and the outlines the catalogue holds for them; empty for an unknown
    // or empty mat key.
    static AlbumMatLayout fromCatalogue(const AlbumCompany &catalogue, const QString &matKey);

    bool isEmpty() const { return m_openings.isEmpty(); }
    const AlbumCompany::Table &getOpenings() const { return m_openings; }
    // None when the opening has no outline.
    const QPainterPath *getOutline(const QString &locationId) const;

private:
    AlbumCompany::Table m_openings;
    QHash<QString, QPainterPath> m_outlines;
};

} // namespace orvella
