#pragma once

#include "editor/Cropper.h"
#include "editor/ImageEditor.h"
#include "editor/ImageEditorCropperLink.h"
#include "editor/ImageEditorProxyLoader.h"
#include "widgets/ScrollablePanel.h"

#include <QImage>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScrollArea;

namespace orvella {

class CropSetCropper;
class ImageData;

// The large image area of the image editor: the current image's low-resolution proxy fitted to the
// editor's panel or at a zoom, the cropper of the current crop mask over it, the black-and-white or
// sepia preview of that mask (black and white only in the production edition), and "Preview Crop",
// which paints the crop area only. The proxy is drawn scaled by the painter at once; a scale job on
// a worker then makes a better-scaled (and toned) copy, stored only while it is still the current
// job. Only proxies are ever drawn.
//
// The pane is a part of the image editor that made it and asks it for the thumb view, the crop
// button and its panel; the editor in turn places the pane in that panel. It holds the loader of
// the editor's queued image and the link through which its croppers report to the editor.
//
// Threads: GUI thread only. The scale job works on copies handed to it at its start and gives its
// picture back on the GUI thread; every job carries a number, and a newer picture or image moves
// the pane's number, so a superseded job never stores.
class ImageDisplayPane : public ScrollablePanel, public Cropper::Display
{
    Q_OBJECT

public:
    // Free border around the picture; the picture sits at half of it from the top-left corner.
    static constexpr int MARGIN = 10;

    // Lets a test hold scale jobs and watch them end. started runs on the job's thread before it
    // works (a test may block there); ended runs on the GUI thread with whether the job stored its
    // picture. Empty functions are skipped.
    struct ScaleJobHooks
    {
        std::function<void(quint64 job)> started;
        std::function<void(quint64 job, bool stored)> ended;
    };
    static void setScaleJobHooks(ScaleJobHooks hooks);
    // Whether the picture shown is still the proxy that a scale job in flight will replace.
    bool hasScaleJob() const { return m_scaleJob != nullptr; }

    // The scale job's work, which the designer's image display does too: the proxy scaled
    // (bilinear) so its long side meets the target's when rescale is set, then toned sepia when
    // sepia is. Null for a null proxy or once stopped answers true, asked before each step;
    // rescaled (when given) is set when the scaling took place.
    static QImage scaleProxy(const QImage &proxy,
                             const QSize &target,
                             bool rescale,
                             bool sepia,
                             const std::function<bool()> &stopped,
                             bool *rescaled = nullptr);

    explicit ImageDisplayPane(ImageEditor *editor);
    ~ImageDisplayPane() override;

    // The proxy loader of the editor's image while the generator still holds it queued.
    ImageEditorProxyLoader &proxyLoader() const { return *m_proxyLoader; }
    // What every cropper made over this pane tells the editor.
    Cropper::Editor &cropperEditor() const { return *m_cropperEditor; }
    // The size a mask is fitted in: the picture shown, or the image's own full size (the same
    // proportions) while nothing is shown (hidden, or not laid out yet).
    QSizeF getCropFitSize() const;

    // -1 (or anything not above 0) fits the picture into the editor's panel.
    void zoom(float factor);
    float getZoom() const { return m_zoom; }
    // Sizes the pane for the zoom, drops the picture (the next paint loads it again), re-lays the
    // editor's panel out and refreshes the order strip's crops.
    void update();
    // The editor's panel less the margin.
    QSize getPanelSize() const;
    // The image fitted into the pane less the margin; none without a current image.
    std::optional<QSize> getCurrentImageDim() const;
    std::optional<QSizeF> getCurrentImageDimDouble() const;
    // The black-and-white proxy when the current mask has that flag, else the plain proxy. An
    // unreadable proxy gives a null picture, and the person is told.
    QImage getLowResImage() const;

    // The cropper of the current crop mask; its mask becomes the editor's current one. Owned.
    void addCropSetCropper(std::unique_ptr<CropSetCropper> cropper);
    void removeCropSetCropper();
    CropSetCropper *getCropSetCropper() const { return m_cropSetCropper.get(); }
    // A plain cropper shown over the image; it takes the mouse while shown. Not owned.
    void setCropper(Cropper *cropper);
    // Hands the mouse back to the crop-set cropper, enabled again.
    void removeCropper();
    Cropper *getCropper() const { return m_cropper; }
    // Into the current crop mask; a package cropper re-lays its sub-crops for the type.
    void setCropType(int type);

    // Off while the editor has no image list: only the background is painted.
    void setDisplayEnabled(bool enabled);
    bool isDisplayEnabled() const { return m_displayEnabled; }
    // The light table's background colour, opaque.
    void setupColorAttributes();

    QSize sizeHint() const override { return m_preferredSize; }

    // Cropper::Display
    QSizeF getCurrentImageDimension() const override;
    QSize getComponentSize() const override { return size(); }
    void repaint() override { QWidget::update(); }
    void setCursorShape(Qt::CursorShape shape) override { setCursor(shape); }
    bool isClipped() const override { return m_clipped; }
    // Preview Crop: the crop-set cropper loses its handles and editing while on, gets both back
    // when off, and off also releases the editor's "Preview Crop" toggle.
    void setClip(bool clip) override;
    bool hasCropperOutsideBounds() const override;

    // The picture being drawn, and the size it is drawn at.
    const QImage &getDisplayedImage() const { return m_displayedImage; }
    QSize getImageSize() const { return m_imageSize; }

protected:
    // The picture of getLowResImage; an unreadable proxy is told only when showErrors is set.
    virtual QImage lowResImage(ImageData &image, bool showErrors) const;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    class MyScaleThread;

    // The cropper that takes the mouse: the plain one while shown, else the crop-set cropper.
    Cropper *activeCropper() const;
    // A mouse position in the croppers' coordinates, which start at the picture's corner.
    static QPoint cropperPoint(const QMouseEvent &event);
    // The bounding size for the picture: the pane less the margin.
    QSize pictureBox() const;
    void loadPicture(const std::shared_ptr<ImageData> &image);
    void startScaleJob();
    void stopScaleJob();
    // From the scale job, on the GUI thread.
    void storeScaledImage(const QImage &picture, bool rescaled);

    ImageEditor *m_editor; // not owned; owns the pane
    std::unique_ptr<ImageEditorProxyLoader> m_proxyLoader;
    std::unique_ptr<ImageEditorCropperLink> m_cropperEditor;
    float m_zoom = -1.0f;
    Cropper *m_cropper = nullptr; // the editor's
    std::unique_ptr<CropSetCropper> m_cropSetCropper;
    QSize m_preferredSize;
    QSize m_imageSize;
    QImage m_displayedImage;
    bool m_clipped = false;
    bool m_displayEnabled = true;
    // The image whose picture was loaded last; an unreadable proxy is told once while it stays.
    std::weak_ptr<ImageData> m_shownImage;
    bool m_proxyErrorShown = false;
    // The proxy could not be read: no new attempt until the picture is dropped.
    bool m_loadFailed = false;
    std::shared_ptr<MyScaleThread> m_scaleJob;
    std::vector<std::weak_ptr<MyScaleThread>> m_scaleJobs; // every job started and not yet released
    // The number of the scale job whose result may still be stored; a newer job or image moves it.
    std::shared_ptr<std::atomic<quint64>> m_currentJob;
};

// The editor's display area: one cell filling the panel, with the pane's scroll area centred in
// it, so a picture smaller than the panel sits in the middle. In fit mode the pane follows the
// panel's size. GUI thread only.
class ImageEditor::MyPanel : public QWidget
{
public:
    explicit MyPanel(ImageEditor *editor);
    ImageEditor *getEditor() const { return m_editor; }
    // Puts the pane into a scroll area in the cell and answers the scroll area (a child of the
    // panel). The scroll area asks for the pane's size, uncapped, so a fitted picture needs no
    // scroll bars.
    QScrollArea *setImagePane(ImageDisplayPane *pane);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ImageEditor *m_editor; // not owned
};

} // namespace orvella
