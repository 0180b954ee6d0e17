#pragma once

#include "lighttable/ImageCompare.h"
#include "widgets/ImageDisplayPanel.h"

#include <QImage>

namespace orvella {

// The image surface of a compare pane, and of its magnifier: the pane's image in the pane's colour
// mode, cut to its default crop mask when the view asks, with a white frame around the image (two
// pixels while the pane is a target) and the mark of the image's ranking group at its top left.
// The raster of one image and mode is made once, and again only when the proxy is rewritten.
//
// An image the background generator still holds is shown as its placeholder while a worker has
// the generator build its proxy; the proxy is shown when it comes, if the surface still shows
// that image.
//
// The surface belongs to its compare pane, which places it and asks it about its image; it asks
// the pane back only through SurfaceHost.
//
// GUI thread only; the worker touches no widget.
class ImageCompare::ComparePanel : public ImageDisplayPanel
{
public:
    ComparePanel(ImageCompare *view, SurfaceHost *pane, QWidget *parent);
    ~ComparePanel() override;

    void setImageData(const ImagePtr &image);
    // The magnifier's surface follows the pane it is passed to.
    void setPane(SurfaceHost *pane) { m_pane = pane; }
    const ImagePtr &getImagePtr() const { return m_image; }
    QImage getImage() override;
    QSize getImageDimension() override;
    // Whether the point lies on the image drawn centred in the surface.
    bool isPointOnImage(const QPoint &point) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage makeRaster();

    ImageCompare *m_view; // not owned
    SurfaceHost *m_pane;  // not owned
    ImagePtr m_image;
    // The raster made for m_cachedFor in m_cachedMode at proxy version m_cachedVersion.
    QImage m_cached;
    const ImageData *m_cachedFor = nullptr;
    int m_cachedMode = -1;
    quint64 m_cachedVersion = 0;
};

} // namespace orvella
