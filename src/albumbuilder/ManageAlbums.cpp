/*
 * Lists the project's albums and deletes the selected one together with its orders. setAlbumList
 * fills the list and m_albumFolders side by side, so the text of a row is the key to its folder.
 * After confirmation, deleteAlbum loads the album from its folder to clear its pages, closes it in
 * the builder if it is the open one, removes the folder, then removes the name file and tells the
 * listeners. That order matters: the record and the pages can only be read while the folder
 * exists, and the loaded record still supplies the album's name after it has gone.
 */
#include "albumbuilder/ManageAlbums.h"

#include "album/AlbumFiling.h"
#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumMain.h"
#include "base/AppState.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"
#include "project/ImageProject.h"
#include "widgets/ResourcePack.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace orvella {

namespace {

const QString &ordersNotRemovedText()
{
    static const QString text = QStringLiteral(
        "<html>Orders for the album were locked and could not <p>be removed. Please verify that all your "
        "order infomation <p>is correct before submitting it to your lab. If you are <p>unable to determine "
        "if any conflicts in the order information <p>we recommend that you create a new project to order "
        "from.");
    return text;
}

const QString &confirmDeleteText()
{
    static const QString text = QStringLiteral(
        "<html>WARNING: Deleting this album will remove all the image orders<p>specific to this album, the "
        "album layout, and all of its pages. <p>Pressing \"Delete Album\" will delete the selected album. "
        "\"Cancel\" <p>will cancel this operation.");
    return text;
}

// deleteAlbum appends the folder's path, which is why the text ends with a paragraph break.
const QString &albumNotDeletedText()
{
    static const QString text = QStringLiteral(
        "<html>We were unable to locate the album directory corresonding <p>to this album name. Please "
        "restart the program and try again. If this <p>problem persists, please report the following error "
        "to Orvella.<p>");
    return text;
}

} // namespace

void ManageAlbums::open(AlbumMain &builder)
{
    // The dialog keeps a reference to the builder, which therefore has to outlive it; exec returns
    // only once the dialog is closed.
    ManageAlbums dialog(builder);
    dialog.exec();
}

ManageAlbums::ManageAlbums(AlbumMain &builder)
    : QDialog(builder.getDialogParent())
    , m_builder(builder)
{
    setWindowTitle(QStringLiteral("Manage Albums"));
    setModal(true);
    buildDisplay();
    resize(WIDTH, HEIGHT);
    // The top-left corner lies 200 pixels left of and 135 above the main window's centre.
    if (const QWidget *mainWindow = AppState::getDialogParent())
        move(mainWindow->geometry().center() - QPoint(200, 135));
}

ManageAlbums::~ManageAlbums() = default;

// setAlbumList shows this text when there are no albums, and deleteSelectedAlbum compares with it
// to recognise that row, so both must take it from here.
QString ManageAlbums::noAlbumsEntry()
{
    return QStringLiteral("You have no Albums.");
}

QString ManageAlbums::faqText()
{
    return QStringLiteral(
        "<html><font size=+1><b>Delete Album FAQ</b><font size=-1><p><p><b>What will happen when I delete an "
        "album?</b><p>Deleting the album will remove all files associated with the <p>album. This includes "
        "all image orders specific to the album, <p>the album design information, and its pages. "
        "<p><p><b>Can I recover a deleted Album?</b><p>We give you a warning when deleting your album, but "
        "once deleted, <p>an album cannot be recovered. For this reason it is recommended <p>that you make a "
        "backup of your projects. Backing up your projects <p>will also backup your albums and their "
        "information, allowing you to <p>restore them at a later date if needed.<p><p><b>Will my high "
        "resolution files be affected?</b><p>Your high resolution files will not be deleted or modified in "
        "<p>any way.");
}

void ManageAlbums::buildDisplay()
{
    auto *panel = new QWidget(this);
    auto *content = new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, this);
    content->addWidget(panel, QStringLiteral("0,0"));
    auto *layout = new TableLayout({10, 300, 5, 150, 15, 10},
                                   {10, 28, 2, 15, 13, 10, 15, 13, 10, 15, 39, TableLayout::FILL, 10, 28, 10},
                                   panel);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=+1><b>Your Albums"), panel),
                      QStringLiteral("1,1,3,1"));

    m_list = new QListWidget(panel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setToolTip(QStringLiteral(" This is a list of your albums"));
    // Needs m_list to exist already, as it clears and fills that widget.
    setAlbumList();
    layout->addWidget(m_list, QStringLiteral("1,3,1,11"));

    auto *deleteButton = new QPushButton(QStringLiteral("Delete Album"), panel);
    connect(deleteButton, &QPushButton::clicked, this, &ManageAlbums::deleteSelectedAlbum);
    // Deleting cannot be undone, so Return is left to the Close Window button, which is made the
    // main action below.
    DialogDefaults::keepOffReturn(deleteButton);
    layout->addWidget(deleteButton, QStringLiteral("3,3,3,4"));

    auto *help = new QToolButton(panel);
    help->setIcon(ResourcePack::getImageIcon(QStringLiteral("Help16.gif")));
    help->setFixedSize(15, 15);
    help->setToolTip(QStringLiteral("Delete Album FAQ"));
    connect(help, &QToolButton::clicked, this, [this] {
        UiUtils::showMessageLater(
            this, faqText(), QStringLiteral("Delete Album FAQ"), UserDialogs::PLAIN_MESSAGE);
    });
    layout->addWidget(help, QStringLiteral("4,3"));

    auto *close = new QPushButton(QStringLiteral("Close Window"), panel);
    close->setToolTip(QStringLiteral("Close the Manage Albums window."));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    DialogDefaults::setMainAction(close);
    layout->addWidget(close, QStringLiteral("3,13"));
}

// Clears the map and the list together, so that no row can lead to a folder from an earlier
// reading. Without a project both stay empty and only the placeholder row is shown, which has no
// entry in the map.
void ManageAlbums::setAlbumList()
{
    m_albumFolders.clear();
    m_list->clear();
    QStringList names;
    if (const ImageProject *project = AppState::getProject()) {
        AlbumFiling::AlbumList albums = AlbumFiling::getAlbumList(*project);
        names = albums.names;
        m_albumFolders = albums.folders;
    }
    m_list->addItems(names.isEmpty() ? QStringList{noAlbumsEntry()} : names);
}

void ManageAlbums::deleteSelectedAlbum()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    // Nothing is selected after the list has been refilled, so a second deletion needs a new
    // selection.
    if (selected.isEmpty()) {
        UiUtils::showMessageLater(this,
                                  QStringLiteral("Please select an album to delete."),
                                  QStringLiteral("Select Album"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    const QString name = selected.first()->text();
    if (name == noAlbumsEntry()) {
        UiUtils::showMessageLater(this,
                                  QStringLiteral("You have no albums to delete."),
                                  QStringLiteral("No Albums"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    deleteAlbum(name);
}

void ManageAlbums::deleteAlbum(const QString &name)
{
    const IoResult<UserDialogs::Answer> answer
        = Question(this, QStringLiteral("Are you sure?"), confirmDeleteText())
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("Delete Album")})
              .defaultButton(1)
              .ask();
    // Option 0 is "Cancel" and option 1 "Delete Album". A question that failed counts as a cancel,
    // and nothing has been touched so far.
    if (!answer.ok() || answer.value().option != 1)
        return;

    // Looked up only after the question has been answered. If the project has gone or the name has
    // no folder, the list is read again and nothing is deleted.
    const ImageProject *project = AppState::getProject();
    const auto folder = m_albumFolders.constFind(name);
    if (!project || folder == m_albumFolders.cend()) {
        setAlbumList();
        return;
    }
    // Both ways out below this line have to call unsetCursor, as the dialog stays open afterwards.
    setCursor(Qt::WaitCursor);
    const QString projectFolder = project->getProjectDir();
    // Copied out of the map, because setAlbumList clears the map at the end and the iterator
    // becomes invalid with it.
    const QString albumFolder = folder.value();
    // The last part of the folder's path is the album's id; it also names the album's file under
    // Albums/AlbumNames.
    const QString albumId = QFileInfo(albumFolder).fileName();

    // Must run before the folder is deleted, since it reads the record and pages from there. It
    // returns an object in every case, so the dereference below needs no null test, and a failure
    // to clear the orders does not stop the deletion.
    const std::unique_ptr<BuildAlbum> loaded = removeAlbumsOrders(albumFolder);
    // Done while the folder is still there, so that the builder does not keep an album open whose
    // files have been removed.
    checkAndCloseAlbum(*loaded);

    // The two ways of not deleting differ. If deleteDir fails, the method ends, keeping the name
    // file and telling no listener. If the folder does not pass the check, it is left on disk, but
    // the name file is still removed below.
    if (isAlbumFolderToDelete(projectFolder, albumFolder)) {
        if (!FileUtils::deleteDir(albumFolder)) {
            Console::log(QStringLiteral(" COULD NOT DELETE THE ALBUM FOLDER ") + albumFolder);
            // The message is HTML, so the path is escaped; a folder name containing "&" or "<"
            // would otherwise be read as markup.
            UiUtils::showMessageLater(this,
                                      albumNotDeletedText() + albumFolder.toHtmlEscaped(),
                                      QStringLiteral("Could not delete album!"),
                                      UserDialogs::ERROR_MESSAGE);
            unsetCursor();
            return;
        }
    } else {
        Console::log(QStringLiteral(" THE ALBUM FOLDER IS KEPT: NOT A PLAIN ALBUM FOLDER OF THE PROJECT ")
                     + albumFolder);
    }

    // The listeners hear the record's name; a record that could not be read leaves the listed one.
    QString deletedName = loaded->getAlbumPreferences(QStringLiteral("AlbumNameID"));
    if (deletedName.isEmpty())
        deletedName = name;
    const QString nameFile = projectFolder + QStringLiteral("/Albums/AlbumNames/") + albumId;
    // The listeners are told only when the name file was really deleted.
    if (FileUtils::deleteFile(nameFile))
        AlbumFiling::notifyAlbumDeleted(deletedName);
    setAlbumList();
    unsetCursor();
}

// Returns the album with its pages cleared, or, after a warning, one that only carries the record.
// The caller uses either for the album's name, so the result is not null. The record's AlbumID
// must equal the folder's name and the folder must exist before an album is opened on it.
std::unique_ptr<BuildAlbum> ManageAlbums::removeAlbumsOrders(const QString &albumFolder)
{
    const BuildAlbum::Record record
        = AlbumFiling::loadAlbumPrefs(AlbumFiling::getAlbumRecordFile(albumFolder));
    // A missing folder is checked here: the album strip would report it and close the album
    // builder's open album, which may be another one. A record of another album id would have the
    // cleared pages written over that album's.
    if (record.value(QStringLiteral("AlbumID")) == QFileInfo(albumFolder).fileName()
        && QFileInfo(albumFolder).isDir()) {
        auto loaded = std::make_unique<BuildAlbum>(record, albumFolder, true);
        // If the pages did not open, the loaded album is dropped at the end of this block and
        // control falls through to the warning.
        if (loaded->pageList().isOpened()) {
            loaded->clearAllPages();
            return loaded;
        }
    }
    UiUtils::showMessageLater(AppState::getDialogParent(),
                              ordersNotRemovedText(),
                              QStringLiteral("Could not remove orders!"),
                              UserDialogs::WARNING_MESSAGE);
    // Opens nothing and shows nothing; it only carries the record.
    return std::make_unique<BuildAlbum>(record, QString(), false);
}

// Closes the builder's album only if it is the one being deleted, judged by the AlbumNameID of
// both records.
void ManageAlbums::checkAndCloseAlbum(const BuildAlbum &loaded)
{
    const BuildAlbum *open = m_builder.getBuildAlbum();
    if (!open)
        return;
    const QString openName = open->getAlbumPreferences(QStringLiteral("AlbumNameID"));
    const QString loadedName = loaded.getAlbumPreferences(QStringLiteral("AlbumNameID"));
    // Two null strings compare equal in Qt, so without the null tests an open album and a deleted
    // one that both lack a name would match, and the wrong album would be closed.
    if (!openName.isNull() && !loadedName.isNull() && openName == loadedName)
        m_builder.closeAlbumFile();
}

// The last test before a recursive delete: the folder must be a real directory, named by an album
// id, directly inside the project's Albums folder. The final comparison resolves links: if
// /p/Albums links to /q, a folder X in it resolves to /q/X, not /p/Albums/X, and is refused. A
// link within the project's own path is resolved on both sides and does no harm.
bool ManageAlbums::isAlbumFolderToDelete(const QString &projectFolder, const QString &albumFolder)
{
    const QFileInfo folder(albumFolder);
    const QString albumsFolder = QDir(projectFolder).absoluteFilePath(QStringLiteral("Albums"));
    if (!AlbumFiling::isAlbumId(folder.fileName()) || folder.isSymLink() || !folder.isDir())
        return false;
    // absolutePath is the parent directory, so an album id deeper down or beside Albums is
    // refused: /p/Other/X has the parent /p/Other. Cleaning both paths lets different spellings of
    // the same folder match.
    if (QDir::cleanPath(folder.absolutePath()) != QDir::cleanPath(albumsFolder))
        return false;
    // Nor may the Albums folder be a link that leads elsewhere.
    return folder.canonicalFilePath()
           == QDir(QDir(projectFolder).canonicalPath())
                  .filePath(QStringLiteral("Albums/") + folder.fileName());
}

} // namespace orvella
