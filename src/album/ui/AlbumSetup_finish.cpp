/*
 * Ends the wizard: settles the page count, has an oversized album confirmed, saves the album and
 * starts the builder. Control runs from finish() through finishSetup() to saveNewAlbum(), and a
 * refused question or a failed save ends the run with the dialog still open. The save works on a
 * copy of m_selections and puts it back only once the name file and the record are written, so a
 * failed first try leaves no new id in the selections.
 */
#include "album/ui/AlbumSetup.h"

#include "album/AlbumFiling.h"
#include "albumbuilder/AlbumMain.h"
#include "base/AppState.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/XmlDocumentWriter.h"
#include "project/ImageProject.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

namespace orvella {

void AlbumSetup::finish()
{
    const int pages = spinnerValue();
    // The count is stored before the question is put, so it stays in the selections even when the
    // user cancels.
    setMapNewAlbumSelections(QStringLiteral("inital_num_pages"), QString::number(pages));
    // The comparison is strict: with a limit of 25, 25 pages pass without a question and 26 raise
    // it.
    if (pages > m_maxPages && !showAlbumTooBig())
        return;
    finishSetup();
}

bool AlbumSetup::showAlbumTooBig()
{
    // An album reopened from its record no longer knows the offer it was made with.
    QString recommended = m_selections.value(QStringLiteral("recommended_num_pages"));
    // Falls back on the limit that finish() has just compared the count with.
    if (recommended.isEmpty())
        recommended = QString::number(m_maxPages);
    const QString text
        = QStringLiteral(
              "<html>PLEASE NOTE: The initial number of pages you have chosen for this <p>album is "
              "larger than the maximium number recommended by the album <p>company of ")
          + recommended
          + QStringLiteral(
              " pages. We allow you to create albums larger <p>than this, but it is up to you to make "
              "sure you can fit the additional <p>pages into the physical album. Press Continue to "
              "continue building this <p>album or Cancel to go back and change the initial size of "
              "the album.");
    const IoResult<UserDialogs::Answer> answer
        = Question::cancelOrContinue(
              this, QStringLiteral("Over recommended capacity"), text, UserDialogs::INFORMATION_MESSAGE)
              .ask();
    // Only a successful answer with option 1 lets finish() go on; a question that fails counts as
    // a refusal.
    return answer.ok() && answer.value().option == 1;
}

void AlbumSetup::finishSetup()
{
    setCursor(Qt::WaitCursor);
    QString recordFile;
    QString error;
    const bool saved = saveNewAlbum(recordFile, error);
    unsetCursor();
    if (!saved) {
        // Nothing is opened and nobody is told: the photographer stays on step 3 to try again.
        const QString message = QStringLiteral(" There has been an error ") + error;
        Console::log(message);
        UiUtils::showMessageLater(nullptr, message, QStringLiteral("Message"), UserDialogs::ERROR_MESSAGE);
        return;
    }
    AlbumFiling::notifyAlbumCreated(m_selections.value(QStringLiteral("AlbumNameID")));
    // In new mode m_selections has by now received the id and order number from saveNewAlbum. The
    // builder gets a null path for a new album and the record file for one already open.
    m_builder.startBuildAlbum(m_selections, m_newMode ? QString() : recordFile);
    accept();
}

bool AlbumSetup::saveNewAlbum(QString &recordFile, QString &error)
{
    ImageProject *project = AppState::getProject();
    if (!project) {
        error = QStringLiteral("no project is open");
        return false;
    }
    Record record = m_selections;
    const QString albumId = m_newMode ? QString::number(QDateTime::currentMSecsSinceEpoch())
                                      : record.value(QStringLiteral("AlbumID"));
    // The id becomes a file name and a folder name below, so it is checked before a path is made
    // from it.
    if (!AlbumFiling::isAlbumId(albumId)) {
        error = QStringLiteral("the album id is not a number: ") + albumId;
        return false;
    }
    if (m_newMode) {
        record.insert(QStringLiteral("AlbumID"), albumId);
        record.insert(QStringLiteral("OrderNumber"), QString::number(project->getCurrentOrderNumber()));
    }

    const QString albums = project->getProjectDir() + QStringLiteral("/Albums");
    const QString namesFolder = albums + QStringLiteral("/AlbumNames");
    if (!QDir().mkpath(namesFolder)) {
        error = namesFolder + QStringLiteral(": the folder could not be made");
        return false;
    }
    const QString nameFile = namesFolder + QLatin1Char('/') + albumId;
    const IoStatus nameWritten = FileUtils::writeFile(
        nameFile, (record.value(QStringLiteral("AlbumNameID")) + QLatin1Char('\n')).toUtf8());
    if (!nameWritten) {
        error = nameWritten.errorMessage();
        return false;
    }

    const QString albumFolder = albums + QLatin1Char('/') + albumId;
    // Looked at before getAlbumPrefFile is called, because the cleanup below may remove only a
    // folder that was not there earlier.
    const bool folderExisted = QFileInfo(albumFolder).isDir();
    const QString file = AlbumFiling::getAlbumPrefFile(*project, albumId);
    const IoStatus recordWritten
        = QFileInfo(albumFolder).isDir()
              ? XmlDocumentWriter::write(*AlbumFiling::albumPrefsToXML(record), file)
              : IoStatus::failure(albumFolder + QStringLiteral(": the folder could not be made"));
    if (!recordWritten) {
        // A new album that cannot be reopened is not listed either.
        if (m_newMode) {
            FileUtils::deleteFile(nameFile);
            // QDir::rmdir removes an empty directory only, so a folder with anything in it stays.
            if (!folderExisted)
                QDir().rmdir(albumFolder);
        }
        error = recordWritten.errorMessage();
        return false;
    }
    m_selections = record;
    recordFile = file;
    return true;
}

} // namespace orvella
