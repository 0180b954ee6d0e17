#pragma once

#include "widgets/ServicesButton.h"

#include <QWidget>

#include <memory>

class QPushButton;

namespace orvella {

class CropSet;
class EditedImage;
class ImageArea;
class ImageData;
class ImageDisplay;
class ImageProject;
class TemplateDesigner;

// The panel that stands in for the composite designer while the photographer works on the
// picture of one image area: the picture with the area's crop on top, the "Black & White" and
// "Sepia" toggles (booked at the lab on the zero print size), the image's lab services, the
// external editor, and the way back. Every change goes into the crop mask and the project's
// current order; returning saves the crop masks, reloads the area and marks the composite
// modified. The window that shows the panel listens to returnedToDesigner and shows its designer
// again.
//
// GUI thread only.
class EditImage : public QWidget
{
    Q_OBJECT

public:
    // Shows the area's image through the crop mask at once. The designer, the image area and the
    // project (the current one at construction) outlive the panel. The main window's edited image,
    // none without a window, shows an image again once its external edit is read back.
    EditImage(QWidget *parent,
              TemplateDesigner &designer,
              std::shared_ptr<EditedImage> edited,
              const std::shared_ptr<ImageData> &image,
              const std::shared_ptr<CropSet> &crop,
              ImageArea *area);
    ~EditImage() override;

    void setImage(const std::shared_ptr<ImageData> &image, const std::shared_ptr<CropSet> &crop, ImageArea *area);

    // Saves the crop (even when unchanged), reloads the area's picture, tells the window and
    // marks the composite modified.
    void returnToDesigner();
    void toggleBW();
    void toggleSepia();
    void showServices();
    // The services button shows whether the shown print has services.
    virtual void updateServicesBtn();
    // The toggles take the crop mask's marks.
    void resetBWSepiaButtons();
    void updateImage();
    void openInExternalEditor();

    ImageDisplay *getImageDisplay() const { return m_display; }
    QPushButton *getServicesButton() const { return m_servicesButton; }

Q_SIGNALS:
    // After returnToDesigner: the window shows the designer again and enables its menus.
    void returnedToDesigner();

protected:
    // For a pane that places the parts itself and then calls setImage: they are made and
    // connected, not laid out.
    struct Unplaced
    {};
    EditImage(QWidget *parent, TemplateDesigner &designer, std::shared_ptr<EditedImage> edited, Unplaced);

    // Whether the order holds services for the shown image or its crop mask.
    bool hasServices() const;
    QPushButton *getBWButton() const { return m_bwButton; }
    QPushButton *getSepiaButton() const { return m_sepiaButton; }
    QPushButton *getEditorButton() const { return m_editorButton; }
    QPushButton *getReturnButton() const { return m_returnButton; }

    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QWidget *buildToolBar();
    // Both toggle handlers, the selected one last.
    void runToggles();
    // Books or takes back one of the two tones for the picture; the other tone's service is taken
    // back first when one is booked.
    void setTone(bool blackAndWhite, bool on);
    // The image's entry in the order takes the area's image services too; the tone is booked again.
    void mergeAreaServicesIntoOrder();
    // The area's two service lists from the order's texts.
    void rebuildAreaServices();

    TemplateDesigner &m_designer;
    std::shared_ptr<EditedImage> m_edited;
    ImageProject *m_project; // not owned
    std::shared_ptr<ImageData> m_image;
    std::shared_ptr<CropSet> m_crop;
    ImageArea *m_area = nullptr; // not owned
    ImageDisplay *m_display;
    QPushButton *m_bwButton;
    QPushButton *m_sepiaButton;
    ServicesButton *m_servicesButton;
    QPushButton *m_editorButton;
    QPushButton *m_returnButton;
};

} // namespace orvella
