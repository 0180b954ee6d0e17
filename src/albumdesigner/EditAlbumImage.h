#pragma once

#include "editor/Cropper.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QLineEdit;
class QPushButton;

namespace orvella {

class AlbumMatPage;
class CropSet;
class FullScreenDesigner;
class ImageData;
class ImageDisplay;
class ImageProject;
class ServicesButton;

// The pane in which the photographer works on one image placed in one opening: the opening's crop
// mask (what shows and at which tilt), black and white or sepia for that crop, and the image's lab
// services. It replaces the designer's content until the photographer returns; every change is
// written into the crop mask and the open order. GUI thread; the held rotate buttons repeat on a
// GUI-thread timer.
class EditAlbumImage : public QWidget, public Cropper::Editor
{
public:
    // How far one step of a rotate button turns the mask (units of 100 degrees).
    static constexpr double ROTATION_STEP = 0.01;
    // A held rotate button waits this long before it repeats (longer on a Mac), then repeats at
    // the second interval.
    static int rotateRepeatFirstDelay(bool mac) { return mac ? 500 : 300; }
    static constexpr int ROTATE_REPEAT_INTERVAL = 100;

    EditAlbumImage(FullScreenDesigner &designer, QWidget *mainWindow, QWidget *parent = nullptr);
    ~EditAlbumImage() override;

    // Shows the image of the side's opening cut by the crop.
    void setImage(AlbumMatPage &side,
                  const std::shared_ptr<CropSet> &crop,
                  const std::shared_ptr<ImageData> &image);
    void updateImage();
    // True from setImage until the pane returns to the designer.
    bool isEditing() const { return m_editing; }
    // Stores and saves the crop and hands the window back to the designer's pages.
    void returnToDesigner();
    // The toggles take the crop mask's two flags.
    void resetBWSepiaButtons();
    // The angle field shows the mask's tilt; each rotate button enabled while the mask can turn
    // further its way.
    void resetRotationButtons();

    ImageDisplay *getImageDisplay() const { return m_display; }
    // The repeat of a held rotate button; active only while one is held.
    const QTimer &getRotateRepeatTimer() const { return m_rotateRepeat; }

    // Cropper::Editor
    std::shared_ptr<CropSet> getCurrentCropSet() const override { return m_crop; }
    QSize getHighResSize() const override;
    // The crop is saved when the photographer returns.
    void saveCropSet() override {}
    void updateCropSetButtons() override {}
    void checkSizeResolutions() override {}
    void ensureCropperBounds() override;
    void updatePackageAspectRatio() override {}
    void updateCrops() override {}
    void cropperDoubleClicked() override { returnToDesigner(); }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QWidget *buildToolBar();
    QPushButton *makeRotateButton(bool right);
    void toggleBW();
    void toggleSepia();
    // Switches one of the two tones on or off for the prints of the crop in the open order; on
    // switches the other one off first.
    void setTone(bool blackAndWhite, bool on);
    void showServices();
    void updateServicesBtn();
    void rotateCropMaskPressed(double step);
    void rotateCropMaskBegin(double step);
    void rotateCropMaskRepeat();
    void rotateCropMaskEnd();
    void storeCropperRect();

    FullScreenDesigner &m_designer;
    QWidget *m_mainWindow;
    ImageProject *m_project;
    std::shared_ptr<ImageData> m_image;
    std::shared_ptr<CropSet> m_crop;
    AlbumMatPage *m_side = nullptr; // not owned; the strip's, until the pane returns
    ImageDisplay *m_display;
    QPushButton *m_bwButton;
    QPushButton *m_sepiaButton;
    QPushButton *m_rotateLeftButton;
    QPushButton *m_rotateRightButton;
    QLineEdit *m_angleField;
    ServicesButton *m_servicesButton;
    QPushButton *m_returnButton;
    QTimer m_rotateRepeat;
    bool m_editing = false;
    bool m_buttonHeld = false;
    double m_rotationStep = 0.0;
};

} // namespace orvella
