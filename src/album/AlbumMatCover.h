#pragma once

#include "album/AlbumMat.h"

#include <memory>

namespace orvella {

// The album's cover in the page list: a mat without openings in the cover colour with its title
// (bold, in the cover typeface) centred at half height. One thread at a time.
class AlbumMatCover : public AlbumMat
{
public:
    static constexpr int DEFAULT_FONT_SIZE = 24;

    AlbumMatCover(const QString &matLayoutId, const AlbumMatLayout &definitions, QSize matSize, QSize albumSize,
                  const QColor &coverColour, const QColor &textColour, int fontSize = DEFAULT_FONT_SIZE);

    // The same cover at another size and title size, titled "Cover".
    std::unique_ptr<AlbumMatCover> createClone(QSize matSize, int fontSize) const;

    const QString &getTitle() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QColor getTextColor() const { return m_textColour; }
    void setTextColor(const QColor &colour) { m_textColour = colour; }
    int getFontSize() const { return m_fontSize; }

    void paintMat(QPainter &painter) override;

private:
    QColor m_textColour;
    int m_fontSize;
    QString m_title;
};

} // namespace orvella
