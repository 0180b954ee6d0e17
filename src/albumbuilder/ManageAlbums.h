#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

#include <memory>

class QListWidget;

namespace orvella {

class AlbumMain;
class BuildAlbum;

// "Manage Albums": lists the albums of the open project and deletes the chosen one with its prints.
// A deletion takes the album's prints out of the order by clearing every page of the album, closes
// the album in the album builder when it is the open one, removes its folder and name file and
// tells the album-list listeners. GUI thread: the deletion runs there in one uninterrupted sequence.
class ManageAlbums : public QDialog
{
    Q_OBJECT

public:
    static constexpr int WIDTH = 500;
    static constexpr int HEIGHT = 390;

    // Shows the dialog modally over the album builder's dialog owner; returns once it is closed.
    static void open(AlbumMain &builder);

    // Built with its list; not shown.
    explicit ManageAlbums(AlbumMain &builder);
    ~ManageAlbums() override;

    // Re-reads the project's albums into the table and the list.
    void setAlbumList();
    // The "Delete Album" button: asks, then deletes the selected album.
    void deleteSelectedAlbum();
    // Loads the album of the folder without showing it and clears its pages, taking its prints out
    // of the order. When that fails (told to the person) a bare strip holding the record stands in.
    std::unique_ptr<BuildAlbum> removeAlbumsOrders(const QString &albumFolder);
    // Closes the album builder's open album when it is the loaded one (the same album name).
    void checkAndCloseAlbum(const BuildAlbum &loaded);

    QListWidget *getAlbumList() const { return m_list; }

    static QString noAlbumsEntry();
    static QString faqText();
    // Whether the folder may go with everything in it: a real folder, no link, directly in the
    // project's Albums folder and named by an album id.
    static bool isAlbumFolderToDelete(const QString &projectFolder, const QString &albumFolder);

private:
    void buildDisplay();
    void deleteAlbum(const QString &name);

    AlbumMain &m_builder;
    QMap<QString, QString> m_albumFolders; // album name -> album folder
    QListWidget *m_list = nullptr;         // child of the dialog
};

} // namespace orvella
