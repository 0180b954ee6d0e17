/*
 * Adds the albums of the current order to the order document and, when the lab asks for previews,
 * renders their pages as JPEG files. addAlbumData goes through the project's album list, reads the
 * albums' records and passes those with the matching order number to AlbumOrderXML and
 * generateAlbumImages. The previews land under AdditionalOrderDetails in the order folder, which
 * addOrderDataFile packs into the parts afterwards, so this work has to be finished before that
 * step. A problem that must stop the order leaves as a std::runtime_error.
 */
#include "labupload/BuildOrderFile.h"

#include "album/AlbumFiling.h"
#include "album/BuildAlbum.h"
#include "album/GenerateAlbumThumbnails.h"
#include "base/PathContainment.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/XmlUtils.h"
#include "image/ImageUtils.h"
#include "lab/OrvelLab.h"
#include "labupload/AlbumOrderXML.h"
#include "order/Order.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <algorithm>

namespace orvella {

namespace {

constexpr int kPreviewLength = 700;
constexpr float kPreviewQuality = 0.9f;

// The album's folder among the previews: its name without the characters a file name cannot
// carry on every system, or "Album" and its place in the album list when that leaves no plain name.
QString previewFolderName(const QString &albumName, qsizetype position)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|~]"));
    // Stripping deletes the characters instead of replacing them, so "Summer/Fall?" becomes
    // "SummerFall".
    QString stripped = albumName;
    stripped.remove(forbidden);
    return PathContainment::isSafeName(stripped) ? stripped
                                                 : QStringLiteral("Album") + QString::number(position);
}

// A record counts as loaded once one of its values is not null. An empty map gives false, while a
// value that is an empty but non-null string still counts.
bool holdsEntries(const QMap<QString, QString> &record)
{
    return std::any_of(record.cbegin(), record.cend(), [](const QString &value) { return !value.isNull(); });
}

} // namespace

// Needs a document that already has its root element, and m_order set once the project has albums
// with records.
void BuildOrderFile::addAlbumData(pugi::xml_document &document)
{
    pugi::xml_node albums = document.document_element().append_child("albums-info");
    XmlUtils::createNode(albums, QStringLiteral("album-version"), QStringLiteral("1.0"));
    // Without a project the document still carries an albums-info element with its version, only
    // with no album in it.
    if (!m_project)
        return;

    const AlbumFiling::AlbumList list = AlbumFiling::getAlbumList(*m_project);
    const QString labId = m_lab ? m_lab->getLabID() : QString();
    const bool previews = m_lab && m_lab->getIncludeAlbumPreviewInOrder();
    for (qsizetype position = 0; position < list.names.size(); ++position) {
        const QString &name = list.names.at(position);
        const QString folder = list.folders.value(name);
        const QMap<QString, QString> record
            = AlbumFiling::loadAlbumPrefs(AlbumFiling::getAlbumRecordFile(folder));
        if (!holdsEntries(record)) {
            const IoResult<UserDialogs::Answer> answer
                = Question(m_mainWindow,
                           QStringLiteral("Album Data Error"),
                           QStringLiteral("An error occured while loading data from album: ") + name
                               + QStringLiteral(
                                   ".\nContinue making this order without attempting to add this album?"))
                      .kind(UserDialogs::QUESTION_MESSAGE)
                      .options(UserDialogs::YES_NO_OPTION)
                      .ask();
            if (!answer)
                throw std::runtime_error(answer.errorMessage().toStdString());
            // Option 1 is No and ends the whole order. Another answer leaves out just this album
            // and goes on with the next.
            if (answer.value().option == 1)
                throw std::runtime_error(QString(QStringLiteral("The data of the album ") + name
                                                 + QStringLiteral(" could not be loaded."))
                                             .toStdString());
            continue;
        }
        bool numbered = false;
        const int orderNumber = record.value(QStringLiteral("OrderNumber")).toInt(&numbered);
        // toInt gives 0 for a missing or non-numeric value, so the flag is checked as well;
        // otherwise such an album would match an order numbered 0.
        if (!numbered || orderNumber != m_order->getOrderNumber())
            continue;

        // Read on this thread without a window, and dropped (with every picture its pages loaded)
        // before the next album is read.
        const BuildAlbum album(record, folder, false);
        if (album.pageList().folder().isFolderMissing())
            continue;
        AlbumOrderXML::appendAlbumAtributes(albums, album, labId);
        // The album's attributes go into the document either way; only the rendering depends on
        // the lab. The position is passed on counted from 1, so the third album in the list can
        // fall back to "Album3".
        if (previews)
            generateAlbumImages(album,
                                previewFolderName(record.value(QStringLiteral("AlbumNameID")), position + 1));
    }
}

void BuildOrderFile::generateAlbumImages(const BuildAlbum &album, const QString &folderName)
{
    const QString folder
        = QDir(m_orderFileDir).filePath(QStringLiteral("AdditionalOrderDetails/") + folderName);
    // mkpath also succeeds when the folder is already there, so only a real failure stops the
    // order.
    if (!QDir().mkpath(folder))
        throw std::runtime_error(
            QString(QStringLiteral("Could not create the folder ") + folder).toStdString());

    const GenerateAlbumThumbnails renderer(kPreviewLength, album, false, true);
    const int count = int(renderer.getPageList().size());
    setProgressMaximum(count);
    const QString text = QStringLiteral("Copying Album Data");
    // File numbers follow the page index from 0: an album of three pages gives mat0.jpg, mat1.jpg
    // and mat2.jpg.
    for (int index = 0; index < count; ++index) {
        const QImage page = renderer.generateImage(index);
        const QString file
            = folder + QStringLiteral("/mat") + QString::number(index) + QStringLiteral(".jpg");
        const ImageStatus written = ImageUtils::saveJPEG(page, file, kPreviewQuality);
        if (!written)
            throw std::runtime_error(
                QString(file + QStringLiteral(": ") + written.errorMessage()).toStdString());
        setProgressValue(index, text);
    }
}

} // namespace orvella
