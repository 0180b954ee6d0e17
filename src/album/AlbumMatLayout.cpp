/*
 * Gathers one mat's openings and their custom outlines from the catalogue into a value that is
 * then read without it.
 */
#include "album/AlbumMatLayout.h"

#include <optional>

namespace orvella {

AlbumMatLayout::AlbumMatLayout(AlbumCompany::Table openings, QHash<QString, QPainterPath> outlines)
    : m_openings(std::move(openings))
    , m_outlines(std::move(outlines))
{
}

AlbumMatLayout AlbumMatLayout::fromCatalogue(const AlbumCompany &catalogue, const QString &matKey)
{
    AlbumCompany::Table openings = catalogue.getAllModelSizeMatImages(matKey);
    QHash<QString, QPainterPath> outlines;
    for (auto it = openings.cbegin(); it != openings.cend(); ++it) {
        // Only openings with an outline get an entry, which is how getOutline tells the others
        // apart.
        if (const std::optional<QPainterPath> outline = catalogue.getModelSizeMatImageOutline(it.key()))
            outlines.insert(it.key(), *outline);
    }
    return AlbumMatLayout(std::move(openings), std::move(outlines));
}

const QPainterPath *AlbumMatLayout::getOutline(const QString &locationId) const
{
    // The pointer leads into m_outlines, so it is valid only while this layout lives unchanged.
    const auto it = m_outlines.constFind(locationId);
    return it == m_outlines.cend() ? nullptr : &*it;
}

} // namespace orvella
