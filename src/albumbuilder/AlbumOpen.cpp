/*
 * Shows a modal list of the open project's albums and hands the chosen one to the album builder.
 * The constructor builds the panel, and filling its list also fills the map from album name to
 * folder. Each change of the current row copies its text to m_selectedAlbum, so the list itself is
 * not read again. The Open button and a double click both end in openAlbum(), which looks up the
 * folder, passes the album's record file to the builder and closes the dialog.
 */
#include "albumbuilder/AlbumOpen.h"

#include "album/AlbumFiling.h"
#include "albumbuilder/AlbumMain.h"
#include "base/AppState.h"
#include "framework/ComponentBorder.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"
#include "project/ImageProject.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace orvella {

void AlbumOpen::open(AlbumMain &builder)
{
    AlbumOpen dialog(builder);
    dialog.exec();
}

AlbumOpen::AlbumOpen(AlbumMain &builder)
    : QDialog(builder.getDialogParent())
    , m_builder(builder)
{
    setWindowTitle(QStringLiteral("Open Album"));
    setModal(true);
    auto *layout = new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, this);
    layout->addWidget(buildWelcome(), QStringLiteral("0,0"));
    setFixedSize(WIDTH, HEIGHT);
    // The top-left corner lies 200 pixels left of and above the main window's centre.
    if (const QWidget *mainWindow = AppState::getDialogParent())
        move(mainWindow->geometry().center() - QPoint(200, 200));
}

QString AlbumOpen::noAlbumsEntry()
{
    return QStringLiteral("No albums available");
}

QStringList AlbumOpen::findAvailAlbums()
{
    // Cleared before the project check, so that a call with no project leaves no folders from an
    // earlier list for openAlbum() to find.
    m_albumFolders.clear();
    const ImageProject *project = AppState::getProject();
    if (!project)
        return {noAlbumsEntry()};
    AlbumFiling::AlbumList albums = AlbumFiling::getAlbumList(*project);
    m_albumFolders = albums.folders;
    // The placeholder goes into the list as an ordinary row that can be selected, which is why
    // openAlbum() compares against the same text.
    if (albums.names.isEmpty())
        return {noAlbumsEntry()};
    return albums.names;
}

QWidget *AlbumOpen::buildWelcome()
{
    auto *panel = new QWidget(this);
    panel->resize(400, 385);
    ComponentBorder::applyEtched(panel);
    // Cells count from 0 and read first column, first row, last column, last row. The list at
    // "1,4,5,8" therefore spans 150 + 68 + 80 + 5 + 80 = 383 pixels across and 175 + 22 + 9 + 22 +
    // 9 = 237 down.
    auto *layout = new TableLayout(
        {10, 150, 68, 80, 5, 80, 10}, {10, 1, 22, 22, 175, 22, 9, 22, 9, 22, 6, 22, 10}, panel);
    layout->addWidget(
        new QLabel(QStringLiteral("<html><font size=+1><b>Open Album</b></font></html>"), panel),
        QStringLiteral("1,2,5,2"));

    m_list = new QListWidget(panel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->addItems(findAvailAlbums());
    // Must be connected before setCurrentRow(0) below: that call emits the signal that puts the
    // first entry into m_selectedAlbum. Connected later, the first row would look selected while
    // openAlbum() still saw an empty name.
    connect(m_list, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        m_selectedAlbum = text;
    });
    m_list->setCurrentRow(0);
    // An item view receives its mouse events through its viewport, so a filter on the list itself
    // would miss the double click.
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list, QStringLiteral("1,4,5,8"));

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), panel);
    cancel->setToolTip(QStringLiteral("Cancel opening an album"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel, QStringLiteral("3,10,3,11"));

    auto *openButton = new QPushButton(QStringLiteral("Open"), panel);
    openButton->setToolTip(QStringLiteral("Open the selected album"));
    connect(openButton, &QPushButton::clicked, this, &AlbumOpen::openAlbum);
    DialogDefaults::setMainAction(openButton);
    layout->addWidget(openButton, QStringLiteral("5,10,5,11"));
    return panel;
}

bool AlbumOpen::eventFilter(QObject *watched, QEvent *event)
{
    // Qt reports the second click of a double click as its own event and a third click as a plain
    // press again, so this event is exactly a click count of two.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // accept() only hides the dialog and ends exec(), so m_list is still alive when the event
        // goes on to the base class.
        openAlbum();
    }
    return QDialog::eventFilter(watched, event);
}

void AlbumOpen::openAlbum()
{
    if (m_selectedAlbum.isEmpty() || m_selectedAlbum == noAlbumsEntry())
        return;
    // constFind() adds no entry for an unknown name, as operator[] would; such a name leaves the
    // dialog open.
    const auto folder = m_albumFolders.constFind(m_selectedAlbum);
    if (folder == m_albumFolders.cend())
        return;
    setCursor(Qt::WaitCursor);
    const QString recordFile = AlbumFiling::getAlbumRecordFile(folder.value());
    m_builder.openAlbumFile(recordFile);
    unsetCursor();
    accept();
}

} // namespace orvella
