#pragma once

#include <QImage>

class QWidget;

namespace orvella {

class CropSet;
class ImageData;

// The Album Builder of the main window. So far it offers what the main window asks of it: its
// column panel (the second side column), whether an album is open and the closing of the open
// album. No album is opened by the program yet; the test kit sets one open. GUI thread.
class AlbumMain
{
public:
    // The column panel becomes a child of the main window.
    explicit AlbumMain(QWidget *mainWindow);
    ~AlbumMain();
    AlbumMain(const AlbumMain &) = delete;
    AlbumMain &operator=(const AlbumMain &) = delete;

    QWidget *getColumnPanel() const { return m_columnPanel; }
    bool isAlbumOpen() const { return m_albumOpen; }
    // Closes the open album, if any.
    void closeAlbumFile() { m_albumOpen = false; }
    // For the test kit: an album counts as open until closed.
    void setAlbumOpenForTests(bool open) { m_albumOpen = open; }
    // Closes the album page designer when it is open full screen.
    void killFullScreenDesigner() {}

    // The display copy of an image placed on an album page: its low-resolution picture in the
    // crop mask's black-and-white or sepia look, or in colour. Any thread.
    static QImage getLowResImage(ImageData &image, const CropSet *crop);

private:
    QWidget *m_columnPanel; // owned by the main window
    bool m_albumOpen = false;
};

} // namespace orvella
