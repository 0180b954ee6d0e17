#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace orvella {

class ImageData;

// Shows one image record's raster fitted into the panel with a 4-pixel margin, or at a zoom
// factor (the panel then takes the zoomed size, for use inside a scroll area), centred. The
// raster comes from getImage and getImageDimension, which viewers override. GUI thread only.
class ImageDisplayPanel : public QWidget
{
public:
    static constexpr int kMargin = 4;
    static constexpr double kFit = -1.0;

    // The record is not owned and may be null.
    explicit ImageDisplayPanel(ImageData *record, QWidget *parent = nullptr);
    ~ImageDisplayPanel() override;

    void setImageData(ImageData *record);
    // Shows the record again when it is the one shown (after it changed).
    void checkSetImage(ImageData *record);
    // A factor above 0 zooms; anything else fits.
    void zoom(double factor);
    // Recomputes the display size and drops the scaled raster.
    void update();
    void killImage();
    void updateDimensions();

    // The record's low-resolution image.
    virtual QImage getImage();
    virtual QSize getImageDimension();
    ImageData *getImageData() const { return m_record; }
    QSize getDisplaySize() const { return m_displaySize; }
    // Where the raster is drawn, centred: its last painted size, or the display size before
    // the next paint.
    QRect getImageRect() const;
    double getZoom() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ImageData *m_record; // not owned
    double m_zoom = kFit;
    QImage m_scaled;
    QSize m_displaySize;
};

} // namespace orvella
