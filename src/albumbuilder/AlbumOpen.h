#pragma once

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>

class QListWidget;

namespace orvella {

class AlbumMain;

// "Open Album": lists the albums of the open project and opens the chosen one in the album builder.
// GUI thread.
class AlbumOpen : public QDialog
{
    Q_OBJECT

public:
    static constexpr int WIDTH = 410;
    static constexpr int HEIGHT = 390;

    // Shows the dialog modally over the album builder's dialog owner; returns once it is closed.
    static void open(AlbumMain &builder);

    // Built with its list, the first entry selected; not shown.
    explicit AlbumOpen(AlbumMain &builder);

    // The project's album names in the order of their name files, keeping each album's folder; the
    // single entry "No albums available" when there is none.
    QStringList findAvailAlbums();
    // Opens the selected album in the album builder and closes the dialog; nothing for no album.
    void openAlbum();

    QString getSelectedAlbum() const { return m_selectedAlbum; }
    QListWidget *getAlbumList() const { return m_list; }

    static QString noAlbumsEntry();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildWelcome();

    AlbumMain &m_builder;
    QMap<QString, QString> m_albumFolders; // album name -> album folder
    QString m_selectedAlbum;               // "" until an entry is selected
    QListWidget *m_list = nullptr;         // child of the dialog
};

} // namespace orvella
