#pragma once

class QWidget;

namespace orvella {

class ImageProject;

// The online storefront screen. So far it offers what the main window asks of it: its main panel,
// the Storefront tab, and the open project. GUI thread.
class WebAlbumManager
{
public:
    // The main panel becomes a child of the main window.
    explicit WebAlbumManager(QWidget *mainWindow);
    ~WebAlbumManager();
    WebAlbumManager(const WebAlbumManager &) = delete;
    WebAlbumManager &operator=(const WebAlbumManager &) = delete;

    QWidget *getMainPanel() const { return m_mainPanel; }
    // Not owned; none closes it.
    void setProject(ImageProject *project) { m_project = project; }
    ImageProject *project() const { return m_project; }

private:
    QWidget *m_mainPanel; // owned by the main window
    ImageProject *m_project = nullptr;
};

} // namespace orvella
