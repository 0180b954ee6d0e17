#pragma once

#include "album/AlbumViews.h"

#include <QImage>
#include <QMap>
#include <QString>

#include <memory>

class QScrollArea;
class QWidget;

namespace orvella {

class AlbumStripView;
class BuildAlbum;

// The Album Builder of the main window. So far it offers what the main window and the album
// documents ask of it: its column panel (the second side column), the open album's page strip
// (opened, shown in the column panel in a scrolling area, closed) and, as the album documents'
// AlbumViews, the windows an album reaches. No command of the program opens an album yet; the
// test kit does. GUI thread.
class AlbumMain : public AlbumViews
{
public:
    // The column panel becomes a child of the main window. Installs itself as the AlbumViews.
    explicit AlbumMain(QWidget *mainWindow);
    ~AlbumMain() override;
    AlbumMain(const AlbumMain &) = delete;
    AlbumMain &operator=(const AlbumMain &) = delete;

    QWidget *getColumnPanel() const { return m_columnPanel; }
    bool isAlbumOpen() const { return m_albumOpen || m_buildAlbum; }
    // Closes the open album, if any.
    void closeAlbumFile() override;
    // For the test kit: an album counts as open until closed.
    void setAlbumOpenForTests(bool open) { m_albumOpen = open; }
    // Closes the album page designer when it is open full screen.
    void killFullScreenDesigner() {}

    // Closes the open strip, then opens the record's album: a new one without a record file, else
    // the album of the file's folder. The strip stays when the album could not be opened.
    void startBuildAlbum(const QMap<QString, QString> &record, const QString &recordFile);
    // Clears the in-album marks of the open album's images and drops its strip.
    void closeBuildAlbum();
    // The open album's strip, or null.
    BuildAlbum *getBuildAlbum() const { return m_buildAlbum.get(); }
    AlbumStripView *getStripView() const { return m_stripView; }
    // The full-screen album designer is not built yet.
    bool isInFullScreenAlbumDesigner() const { return false; }

    QWidget *getDialogParent() override;
    void repaintLightTable() override;
    void updateImageEditorCropSets(const std::shared_ptr<ImageData> &image,
                                   const std::shared_ptr<CropSet> &crop) override;
    void openOrder(Order &order) override;
    void askOrderSize(const OrderSizeQuestion &question) override;
    bool removeFromOpenAlbum(const std::shared_ptr<ImageData> &image) override;

    // The display copy of an image placed on an album page: its low-resolution picture in the
    // crop mask's black-and-white or sepia look, or in colour. Any thread.
    static QImage getLowResImage(ImageData &image, const CropSet *crop);

private:
    QWidget *m_mainWindow;          // not owned
    QWidget *m_columnPanel;         // owned by the main window
    QScrollArea *m_stripArea;       // owned by the column panel
    AlbumStripView *m_stripView = nullptr; // owned by the scrolling area
    std::unique_ptr<BuildAlbum> m_buildAlbum;
    bool m_albumOpen = false;
};

} // namespace orvella
