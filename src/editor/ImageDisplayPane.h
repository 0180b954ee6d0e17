#pragma once

#include "editor/Cropper.h"
#include "editor/ImageEditor.h"
#include "widgets/ScrollablePanel.h"

#include <QImage>

#include <atomic>
#include <memory>

namespace orvella {

class CropSetCropper;

// The large image area of the image editor: the current image's low-resolution proxy fitted to the
// editor's panel or at a zoom, the cropper of the current crop mask over it, the black-and-white or
// sepia preview of that mask, and "Preview Crop", which paints the crop area only. The proxy is
// drawn scaled by the painter at once; a scale job on a worker then makes a better-scaled (and
// toned) copy, stored only while it is still the current job. Only proxies are ever drawn.
// GUI thread, except the scale job.
class ImageDisplayPane : public ScrollablePanel, public Cropper::Display
{
    Q_OBJECT

public:
    static constexpr int MARGIN = 10;
    // Used when the settings hold no light-table background colour.
    static const QColor kDefaultBackground;

    explicit ImageDisplayPane(ImageEditor *editor);
    ~ImageDisplayPane() override;

    // -1 (or anything not above 0) fits the picture into the editor's panel.
    void zoom(float factor);
    float getZoom() const { return m_zoom; }
    // Recomputes the size for the zoom and drops the picture, so the next paint loads it again.
    void update();
    QSize getPanelSize() const;
    std::optional<QSize> getCurrentImageDim() const;
    std::optional<QSizeF> getCurrentImageDimDouble() const;
    // The black-and-white proxy when the current mask has that flag, else the plain proxy.
    QImage getLowResImage() const;

    // The cropper of the current crop mask; its mask becomes the editor's current one. Owned.
    void addCropSetCropper(std::unique_ptr<CropSetCropper> cropper);
    void removeCropSetCropper();
    CropSetCropper *getCropSetCropper() const { return m_cropSetCropper.get(); }
    // The editor's plain cropper, shown over the image; not owned.
    void setCropper(Cropper *cropper);
    void removeCropper();
    Cropper *getCropper() const { return m_cropper; }
    void setCropType(int type);

    // Off while the editor has no image list: only the background is painted.
    void setDisplayEnabled(bool enabled);
    bool isDisplayEnabled() const { return m_displayEnabled; }
    void setupColorAttributes();

    // Cropper::Display
    QSizeF getCurrentImageDimension() const override;
    QSize getComponentSize() const override { return size(); }
    void repaint() override { QWidget::update(); }
    void setCursorShape(Qt::CursorShape shape) override { setCursor(shape); }
    bool isClipped() const override { return m_clipped; }
    void setClip(bool clip) override;
    bool hasCropperOutsideBounds() const override;

    // The picture being drawn, and the size it is drawn at; for tests and the benchmark.
    const QImage &getDisplayedImage() const { return m_displayedImage; }
    QSize getImageSize() const { return m_imageSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    class MyScaleThread;

    // The cropper that takes the mouse: the plain one while shown, else the crop-set cropper.
    Cropper *activeCropper() const;
    void startScaleJob();

    ImageEditor *m_editor; // not owned; owns the pane
    float m_zoom = -1.0f;
    Cropper *m_cropper = nullptr; // the editor's
    std::unique_ptr<CropSetCropper> m_cropSetCropper;
    QSize m_imageSize;
    QImage m_displayedImage;
    bool m_clipped = false;
    bool m_displayEnabled = true;
    // The number of the scale job whose result may still be stored; a newer job or image moves it.
    std::shared_ptr<std::atomic<quint64>> m_currentJob;
};

// Centres the pane's scroll area in the editor: one cell that fills the panel.
class ImageEditor::MyPanel : public QWidget
{
public:
    explicit MyPanel(ImageEditor *editor);
    ImageEditor *getEditor() const { return m_editor; }

private:
    ImageEditor *m_editor; // not owned
};

} // namespace orvella
