#pragma once

#include "designer/FullScreenDesigner.h"

#include <QMainWindow>
#include <QSize>

#include <memory>

namespace orvella {

class AlbumLightTablePanel;
class AlbumMain;
class AlbumMatPage;
class CropSet;
class EditAlbumImage;
class ImageData;

// The full-screen album designer: the album builder's frame in the album column at the left, the
// current page or spread large in the page panel, the album light table below; a double click on a
// placed image gives the whole window to the edit pane until the photographer returns. One at a
// time. A view over the album's documents, which hold every album state. GUI thread.
class FullScreenAlbumDesigner : public QMainWindow, public FullScreenDesigner
{
public:
    FullScreenAlbumDesigner(QWidget *mainWindow, AlbumMain &albumMain);
    ~FullScreenAlbumDesigner() override;

    // The designer made last; null when it is gone.
    static FullScreenAlbumDesigner *getInstance();

    QWidget *getFrame() const override;
    void updateEditImage() override;

    // The edit pane takes the window for the image in the side's opening; ignored while editing.
    void showEditImage(AlbumMatPage &side, const std::shared_ptr<CropSet> &crop,
                       const std::shared_ptr<ImageData> &image);
    // Back from the edit pane to the page view.
    void showFullScreenAlbumDesigner();
    // The page panel, into which the album's full-screen view goes.
    QWidget *getFullScreenContainer() const;
    // The room the designer's other areas take from the window: across, then down.
    QSize getPageAreaAllowance() const;
    bool isEditing() const;
    EditAlbumImage &getEditPane() const;

private:
    AlbumMain &m_albumMain;
    QWidget *m_mainPanel;       // owned by the window
    QWidget *m_pagePanel;       // owned by the main panel
    EditAlbumImage *m_editPane; // owned by the window
    bool m_editing = false;
};

} // namespace orvella
