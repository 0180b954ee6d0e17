#pragma once

#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditor.h"

class QScrollArea;

namespace orvella {

class ImageOpening;
class TableLayout;

// The production edition's Edit/Order view, in which the program works as a stand-alone template
// designer: the editor's display pane, zoom, rotation, trash, compare, external editor and
// navigation bar, without any ordering, crop-mask, print-size or service control. A left column
// holds the group selector and the current image's EXIF data as stored. The crop-mask calls of the
// editor do nothing here. The main window makes one in place of the editor and keeps it.
//
// GUI thread, as the editor; its proxy loader and the Trash work on workers of their own.
class StandaloneTDImageEditor : public ImageEditor
{
    Q_OBJECT

public:
    class NorlithImageDisplayPane;

    // The main window owns the view.
    explicit StandaloneTDImageEditor(QWidget *mainWindow, Roles roles = {});

    // Rebuilds the image information panel for the current image.
    void buildExifDataPanel();

    void setImageData(const ImagePtr &image) override;
    // The external editor follows the current image after each switch-on.
    void enableEntireComponent(QWidget *container, bool enabled) override;
    // The Delete command: trashes the current image whatever group is shown.
    void deletePressed() override;

    // Switched off: the view keeps no crop masks.
    void addCropSet() override {}
    void checkSizeResolutions() override {}
    void setCurrentCropSet(const std::shared_ptr<CropSet> &) override {}
    void updateCropSetButtons() override {}
    void updateCropSetList(int) override {}

    // The panel with the "Image Info" heading and the EXIF list.
    QWidget *getImageInfoPanel() const { return m_imageInfoPanel; }

protected:
    void rotateImage(bool clockwise) override;

private:
    void buildDisplay();
    QToolBar *buildToolBar();
    // The external editor is off for a composite image.
    void keepControlsInStep();

    QWidget *m_imageInfoPanel = nullptr; // owned through the widget tree
    TableLayout *m_imageInfoLayout = nullptr;
    QScrollArea *m_exifScroll = nullptr; // in m_imageInfoPanel, replaced for every image
};

// The view's display pane: the black-and-white proxy while the view's current crop mask asks for
// it, the plain proxy otherwise; a double click shows the current image on the light table
// (images). GUI thread.
class StandaloneTDImageEditor::NorlithImageDisplayPane : public ImageDisplayPane
{
public:
    NorlithImageDisplayPane(ImageEditor *view, std::shared_ptr<ImageOpening> images);

protected:
    QImage lowResImage(ImageData &image, bool showErrors) const override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    ImageEditor *m_view; // not owned; owns the pane
    std::shared_ptr<ImageOpening> m_images;
};

} // namespace orvella
