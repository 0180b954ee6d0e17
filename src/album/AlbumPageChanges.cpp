/*
 * Brackets work on the album's pages between begin and end, which the Change object calls from its
 * constructor and from finish or its destructor. begin notes the page list and, where order
 * checking is on, starts the journal; nested changes only raise a depth. The outermost end writes
 * the sides, commits or discards the staged pages and, on failure, may put the noted list back.
 * They share the one m_change, which is empty when no change is open.
 */
#include "album/AlbumPageChanges.h"

#include "album/AlbumMatPage.h"
#include "album/AlbumPageJournal.h"
#include "album/AlbumPageList.h"
#include "album/AlbumViews.h"
#include "album/BuildAlbum.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"

namespace orvella {

namespace {

// Tells the person that the album's files could not take a change of its pages.
void reportPageChangeFailure(const QString &reason)
{
    Console::log(QStringLiteral(" THE ALBUM'S PAGES COULD NOT BE CHANGED ") + reason);
    AlbumViews *views = AlbumViews::get();
    // The reason is plain text set into an HTML message, so it is escaped to keep its characters
    // from being read as markup.
    UiUtils::showMessageLater(views ? views->getDialogParent() : nullptr,
                              QStringLiteral("<html>The album's pages could not be saved:<p>")
                                  + reason.toHtmlEscaped()
                                  + QStringLiteral("<p>The album's files keep the pages they had before."),
                              QStringLiteral("Could not save album pages"),
                              UserDialogs::WARNING_MESSAGE);
}

} // namespace

AlbumPageChanges::Change::Change(AlbumPageChanges &changes, bool restoreOnFailure)
    : m_changes(changes)
    , m_open(changes.begin(restoreOnFailure))
{}

AlbumPageChanges::Change::~Change()
{
    finish();
}

bool AlbumPageChanges::Change::finish()
{
    if (!m_open || m_finished)
        return m_open;
    // Set before end runs, so the destructor cannot lower the depth a second time.
    m_finished = true;
    return m_changes.end();
}

AlbumPageChanges::AlbumPageChanges(BuildAlbum &album, AlbumPageList &pages)
    : m_album(album)
    , m_pages(pages)
{}

bool AlbumPageChanges::begin(bool restoreOnFailure)
{
    if (m_change) {
        // A joined change's restoreOnFailure is dropped; the outermost one decides.
        ++m_change->depth;
        return true;
    }
    OpenChange change;
    change.depth = 1;
    change.restoreOnFailure = restoreOnFailure;
    change.pagesBefore = m_pages.getPages();
    change.pageCountBefore = m_pages.getPageCount();
    if (m_album.isOrderCheck()) {
        const QString folder = m_pages.folder().getAlbumFolder();
        // The journal starts before m_change is set, so a failure here leaves no change open.
        const IoStatus begun = folder.isNull() ? IoStatus::failure(QStringLiteral("The album has no folder."))
                                               : AlbumPageJournal::begin(folder);
        if (!begun) {
            reportPageChangeFailure(begun.errorMessage());
            return false;
        }
        change.staging = true;
    }
    m_change = std::move(change);
    return true;
}

bool AlbumPageChanges::end()
{
    // At depth 2 an inner end lowers it to 1 and returns true with nothing yet committed; only the
    // end that reaches 0 goes on.
    if (!m_change || --m_change->depth > 0)
        return true;
    bool held = true;
    QString failure;
    if (m_change->staging) {
        const QString folder = m_pages.folder().getAlbumFolder();
        // Nothing to commit: no save was asked for, the list holds the same pages in the same
        // order and no page was staged.
        if (!m_change->saveAll && m_pages.getPages() == m_change->pagesBefore
            && !AlbumPageJournal::hasStagedPages(folder)) {
            AlbumPageJournal::discard(folder);
        } else if (const IoStatus written = writeAllPages(); !written) {
            AlbumPageJournal::discard(folder);
            held = false;
            failure = written.errorMessage();
        } else {
            // Index 0 is not written as a side, so 21 entries give 20 as the last page number.
            const AlbumPageJournal::Commit commit
                = AlbumPageJournal::commit(folder, static_cast<int>(m_pages.getPages().size()) - 1);
            held = commit.switched;
            if (!commit.status && held)
                // Readers and the next opening take the change from its record all the same.
                Console::log(QStringLiteral(" THE ALBUM'S PAGE CHANGE IS NOT ALL IN PLACE YET ")
                             + commit.status.errorMessage());
            else if (!commit.status)
                failure = commit.status.errorMessage();
        }
    }
    // Moved out and reset first, so the redraw below runs with no change open.
    const OpenChange ended = std::move(*m_change);
    m_change.reset();
    if (held)
        return true;
    if (ended.restoreOnFailure) {
        m_pages.setPages(ended.pagesBefore);
        m_pages.setPageCount(ended.pageCountBefore);
        m_album.redrawAllMats();
        m_album.resetPreferredSize(static_cast<int>(ended.pagesBefore.size()));
    }
    reportPageChangeFailure(failure);
    return false;
}

void AlbumPageChanges::saveAllPages()
{
    if (!m_album.isOrderCheck())
        return;
    if (m_change) {
        m_change->saveAll = true;
        return;
    }
    (void)writeAllPages();
}

IoStatus AlbumPageChanges::writeAllPages()
{
    IoStatus status = IoStatus::success();
    const AlbumPageList::Pages pages = m_pages.getPages();
    for (qsizetype i = 1; i < pages.size(); ++i) {
        if (auto side = std::dynamic_pointer_cast<AlbumMatPage>(pages.at(i))) {
            // A failed side does not stop the others; the first failure is the one returned.
            const IoStatus saved = side->savePage();
            if (!saved && status)
                status = saved;
        }
    }
    return status;
}

void AlbumPageChanges::closeNumberingGaps(const std::map<int, QString> &files)
{
    // The change writes every side under its index and removes the page files above the last.
    Change change(*this, false);
    m_album.saveAllPages();
    // The open change is ended by its destructor, which does the writing.
    if (change.isOpen())
        return;
    // Without one the sides were written in place; a file left above the last would be read as
    // one more side.
    for (const auto &[number, path] : files)
        if (number > m_pages.getPageCount())
            FileUtils::deleteFile(path);
}

} // namespace orvella
