#pragma once

#include "album/AlbumMatLayout.h"

#include <QColor>
#include <QMap>
#include <QPainterPath>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <optional>

class QPainter;
class QRectF;

namespace orvella {

// A catalogue mat drawn at a display size: its openings turned into shapes in the mat's own
// pixels (the catalogue places each opening's centre relative to the mat's centre, in the album
// size's units) and painted onto any QPainter, so a mat renders onto a QImage on any thread.
// Page sides, covers and the mat tiles build on it. Not locked: one thread at a time.
class AlbumMat
{
public:
    // The definitions are the openings of the mat with the layout id (none gives a mat without
    // openings); the album size is in whole catalogue units; the offset moves the mat's centre.
    AlbumMat(const QString &matLayoutId, const AlbumMatLayout &definitions, QSize matSize, QSize offset,
             QSize albumSize, QSize scalePercent = QSize(100, 100));
    virtual ~AlbumMat();
    AlbumMat(const AlbumMat &) = delete;
    AlbumMat &operator=(const AlbumMat &) = delete;

    QSize getAlbumDimension() const { return m_albumSize; }
    // Location id to the opening's shape in the mat's pixels; empty when the mat has no layout.
    const QMap<QString, QPainterPath> &getOpeningShapes() const { return m_shapes; }
    // Location id to the catalogue's "Width" "x" "Height" text of the opening ("5x7").
    const QMap<QString, QString> &getOpeningSizes() const { return m_sizes; }
    QSize getMatDimension() const { return m_matSize; }
    const QString &getMatLayoutID() const { return m_matLayoutId; }
    QSize getMatOffset() const { return m_offset; }
    QSize getScalePercent() const { return m_scalePercent; }
    // The layout's location ids in the order of the definitions.
    const QStringList &getLocationIDs() const { return m_locationIds; }
    // Degrees, clockwise on screen.
    const QMap<QString, double> &getRotations() const { return m_rotations; }
    // The openings whose border is drawn while they are empty.
    const QSet<QString> &getBorderedOpenings() const { return m_borders; }
    // The definitions of the current layout.
    const AlbumMatLayout &getMatLayout() const { return m_layout; }
    bool hasOpenings() const { return !m_shapes.isEmpty(); }

    QColor getBackground() const { return m_background; }
    void setBackground(const QColor &colour) { m_background = colour; }

    // The shape of the catalogue's name at (x, y, w, h): "Rectangle" and "Square" a rectangle,
    // "Ellipse", "Circle" and "Oval" an ellipse, "Custom" (any case) the outline moved and scaled
    // onto the bounds with the non-zero winding rule. None for any other name, and for a custom
    // opening without outline.
    static std::optional<QPainterPath> getShape(const QString &shapeName, double x, double y, double w, double h,
                                                const QPainterPath *outline);
    // A catalogue number; none when the text is no finite number.
    static std::optional<double> parseDouble(const QString &text);

    // For a rotated opening, turns the painter about the centre of the bounds and returns the
    // transform to restore afterwards; none when the opening is not rotated.
    std::optional<QTransform> rotateLayout(QPainter &painter, const QString &locationId,
                                           const QRectF &bounds) const;

    virtual void setMatLayoutID(const QString &id);
    // Rebuilds the openings from the definitions (an empty layout gives none). Rotations and
    // borders start again too. An opening with a missing or unreadable Width, Height, OffsetX or
    // OffsetY, or a custom one without outline, is logged and left out.
    void setupLayout(const AlbumMatLayout &definitions);

    // The background over the whole mat, then paintMat.
    void paint(QPainter &painter);
    // Every opening filled in white.
    virtual void paintMat(QPainter &painter);

private:
    QSize m_albumSize;
    QSize m_matSize;
    QSize m_offset;
    QSize m_scalePercent;
    QString m_matLayoutId;
    AlbumMatLayout m_layout;
    QMap<QString, QPainterPath> m_shapes;
    QMap<QString, QString> m_sizes;
    QMap<QString, double> m_rotations;
    QSet<QString> m_borders;
    QStringList m_locationIds;
    QColor m_background = Qt::black;
};

} // namespace orvella
