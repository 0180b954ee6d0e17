#pragma once

#include <QWidget>

#include <memory>

namespace orvella {

class AlbumMatPage;
class CropSet;
class FullScreenDesigner;
class ImageData;

// The pane in which the photographer works on one image placed in one opening: the opening's crop
// mask (what shows and at which tilt), black and white or sepia for that crop, and the image's lab
// services. It replaces the designer's content until the photographer returns; every change is
// written into the crop mask and the open order. GUI thread.
class EditAlbumImage : public QWidget
{
public:
    EditAlbumImage(FullScreenDesigner &designer, QWidget *mainWindow, QWidget *parent = nullptr);
    ~EditAlbumImage() override;

    // Shows the image of the side's opening cut by the crop.
    void setImage(AlbumMatPage &side, const std::shared_ptr<CropSet> &crop,
                  const std::shared_ptr<ImageData> &image);
    void updateImage();
    // True from setImage until the pane returns to the designer.
    bool isEditing() const { return m_editing; }

private:
    FullScreenDesigner &m_designer;
    QWidget *m_mainWindow;
    bool m_editing = false;
};

} // namespace orvella
