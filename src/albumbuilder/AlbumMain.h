#pragma once

class QWidget;

namespace orvella {

// The Album Builder of the main window. So far it offers what the main window asks of it: its
// column panel (the second side column) and the closing of an open album, of which there is none
// yet. GUI thread.
class AlbumMain
{
public:
    // The column panel becomes a child of the main window.
    explicit AlbumMain(QWidget *mainWindow);
    ~AlbumMain();
    AlbumMain(const AlbumMain &) = delete;
    AlbumMain &operator=(const AlbumMain &) = delete;

    QWidget *getColumnPanel() const { return m_columnPanel; }
    bool isAlbumOpen() const { return false; }
    // Closes the open album, if any.
    void closeAlbumFile() {}
    // Closes the album page designer when it is open full screen.
    void killFullScreenDesigner() {}

private:
    QWidget *m_columnPanel; // owned by the main window
};

} // namespace orvella
