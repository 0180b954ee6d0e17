/*
 * Runs the pages on which album designs are hosted, re-uploaded, extended, deleted and checked for
 * customer comments. Buttons and helper objects send a command text and an album name to
 * actionPerformed, which changes the page or starts a request. Requests go through m_calls with
 * one function for the work, one for the answer and one that starts the action over. Each page
 * change passes through showPage, which swaps the back strip and the page in a fixed grid. Changes
 * to the local albums and groups arrive through listeners and are applied later from the event
 * queue.
 */
#include "storefront/ui/AlbumDesignHosting.h"

#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/settings/ImagePreferences.h"
#include "framework/TableLayout.h"
#include "project/ProjectPreferences.h"
#include "storefront/ui/HostingPanoramaDialog.h"
#include "storefront/ui/WebAlbumManager.h"
#include "widgets/RichTextButton.h"

#include <QPushButton>

#include <initializer_list>

namespace orvella {

// Members are initialised in the sequence the header declares them, not the one written here.
// m_requests reads m_project and m_accountId, and m_setup and m_extension receive m_calls and
// m_requests, so the header has to keep the used ones first. A thumbnail setting of zero or less
// falls back to 125.
AlbumDesignHosting::AlbumDesignHosting(QWidget *mainWindow, WebAlbumManager &manager)
    : m_mainWindow(mainWindow)
    , m_manager(manager)
    , m_accountId(manager.getAccountId())
    , m_project(manager.project())
    , m_requests(std::make_shared<HostedAlbumRequests>(
          m_project ? m_project->getProjectPreferences() : nullptr, m_accountId))
    , m_smallSize(ImagePreferences::getThumbSize() > 0 ? ImagePreferences::getThumbSize() : 125)
    , m_calls(this, mainWindow, m_currentPage)
    , m_setup(this,
              m_calls,
              m_lists,
              m_requests,
              m_project,
              m_smallSize,
              {command(),
               [this](const QString &backCommand, QWidget *page) {
                   showPage(backStrip(backCommand), page);
               }})
    , m_extension(m_calls, m_requests, command())
{
    setObjectName(QStringLiteral("albumDesignHosting"));
    // The two filling columns keep the page centred. Cells are named column first, counted from 0:
    // \"2,0\" is the strip's row of height 48 and \"2,1\" the page below it.
    constexpr double F = TableLayout::FILL;
    new TableLayout({10, F, PAGE_WIDTH, F, 10}, {48, PAGE_HEIGHT, F, 10}, this);
    // The listener lists get a plain pointer to this widget, so each registration here needs its
    // removal in leaveProject.
    if (m_project)
        m_project->addListener(this);
    AlbumFiling::addAlbumListModifiedListener(this);
    buildDisplay();
}

AlbumDesignHosting::~AlbumDesignHosting()
{
    // A running upload goes on: the photographer may leave the page while it runs.
    leaveProject();
}

void AlbumDesignHosting::leaveProject()
{
    // Must run before the widget is gone, and may run earlier than the destructor. With m_project
    // cleared, a second call skips the project, and a list reload still waiting in the queue is
    // passed null.
    AlbumFiling::removeListener(this);
    if (m_project)
        m_project->removeListener(this);
    m_project = nullptr;
}

HostingPageKit::Command AlbumDesignHosting::command()
{
    // Captures this without a guard, so pages and helpers holding the command must not call it
    // once this widget is destroyed.
    return [this](const QString &command, const QString &name) {
        actionPerformed(command, name);
    };
}

// ---- Commands ---------------------------------------------------------------------------------

void AlbumDesignHosting::actionPerformed(const QString &command, const QString &name)
{
    const QString album = HostingPageKit::typeOf(false);
    const QString group = HostingPageKit::typeOf(true);
    // The suffix tells groups from albums: deleteexistingalbumdesign_grouptype acts on a group,
    // the same text without the suffix on an album. The branches that serve both therefore compare
    // with startsWith, and a new command must not begin with one of those texts by accident.
    const bool groupType = command.endsWith(QLatin1String("_grouptype"));
    const QString type = groupType ? group : album;
    const auto select = [&] {
        if (groupType)
            m_setup.selectGroup(name);
        else
            m_setup.selectAlbum(name);
    };

    if (command == QLatin1String("hostnewalbumdesign") || command == QLatin1String("backstep2")) {
        showStep1();
    } else if (command == QLatin1String("backwelcome") || command == QLatin1String("returntomainpage")) {
        m_manager.showHome();
    } else if (command == QLatin1String("albumselected")) {
        m_setup.selectAlbum(name);
    } else if (command == QLatin1String("groupselected")) {
        m_setup.selectGroup(name);
    } else if (command == QLatin1String("ontostep2")) {
        m_setup.checkUploadObjectSelection();
    } else if (command == QLatin1String("backstep1")) {
        buildDisplay();
    } else if (command == QLatin1String("ontouploadalbum")) {
        uploadAlbum(false, QString(), QString());
    } else if (command == QLatin1String("ontoREuploadalbum")) {
        // These two commands carry no suffix, so each passes its type outright instead of the one
        // worked out above.
        uploadAlbum(true, name, album);
    } else if (command == QLatin1String("ontoREuploadgroup")) {
        uploadAlbum(true, name, group);
    } else if (command.startsWith(QLatin1String("updateexistingalbumdesign"))) {
        // The selection is set before the action starts, so m_setup already points at the named
        // design when step 2 or a dialog opens.
        select();
        checkIfLocalAlbumStillOnline(name, type);
    } else if (command.startsWith(QLatin1String("extendexistingalbumdesign"))) {
        select();
        checkExtendAlbumDesign(command, name, type);
    } else if (command.startsWith(QLatin1String("deleteexistingalbumdesign"))) {
        select();
        checkDeleteAlbumDesign(command, name, type);
    } else if (command.startsWith(QLatin1String("viewcustomerfeedback"))) {
        showCustomerFeedback(command, name, type);
    } else if (command == QLatin1String("cancelalbumextension")) {
        m_extension.cancel();
    } else if (command == QLatin1String("submittedalbumextension")) {
        m_extension.extendAlbum();
    }
}

// ---- Lists and listeners ----------------------------------------------------------------------

void AlbumDesignHosting::albumCreated(const QString &)
{
    listChanged(&HostingLists::findAvailAlbums);
}

void AlbumDesignHosting::albumDeleted(const QString &)
{
    listChanged(&HostingLists::findAvailAlbums);
}

void AlbumDesignHosting::imageGroupListChanged(ImageProject &)
{
    listChanged(&HostingLists::loadGroups);
}

void AlbumDesignHosting::listChanged(void (HostingLists::*reload)(const ImageProject *))
{
    // Told on the thread that changed the list.
    const QPointer<AlbumDesignHosting> self = this;
    // Queued, so the widget may be destroyed before this runs; the QPointer is then null and
    // nothing is touched. Project and page are read at that later time, not when the change was
    // reported.
    UiUtils::invokeLater([self, reload] {
        if (!self)
            return;
        (self->m_lists.*reload)(self->m_project);
        self->m_setup.listsChanged(self->m_currentPage);
    });
}

QRect AlbumDesignHosting::getMainComponentBounds() const
{
    // Global coordinates, used to place dialogs over the page. While no page is visible the main
    // window's frame takes its place, and without a window the rectangle is empty.
    if (m_currentPage && m_currentPage->isVisible())
        return QRect(m_currentPage->mapToGlobal(QPoint(0, 0)), m_currentPage->size());
    return m_mainWindow ? m_mainWindow->frameGeometry() : QRect();
}

// ---- Pages ------------------------------------------------------------------------------------

void AlbumDesignHosting::resetComponetVals()
{
    m_setup.resetComponetVals();
}

void AlbumDesignHosting::showPage(QWidget *strip, QWidget *page)
{
    auto *layout = static_cast<TableLayout *>(this->layout());
    // Qt deletes a widget's children along with it, so inputs meant to outlive a page have to be
    // dealt with before the old page is given up. The matching showInputsInside waits until the
    // new page is in place.
    m_setup.keepInputsOutside(page);
    for (QPointer<QWidget> *old : {&m_strip, &m_currentPage}) {
        if (!*old)
            continue;
        layout->removeWidget(*old);
        (*old)->hide();
        // A step 1 page is hidden but kept, so it can be shown again; strips are made new for each
        // page and can go. Deletion is deferred because the click that led here may come from a
        // button on the very widget being removed.
        if (!m_setup.isStep1Page(*old) || old == &m_strip)
            (*old)->deleteLater();
    }
    m_strip = strip;
    m_currentPage = page;
    // A null strip leaves the top row empty, giving a page without a Back button.
    if (strip) {
        layout->addWidget(strip, QStringLiteral("2,0"));
        strip->show();
    }
    page->setFixedSize(PAGE_WIDTH, PAGE_HEIGHT);
    layout->addWidget(page, QStringLiteral("2,1"));
    page->show();
    m_setup.showInputsInside(page);
    layout->invalidate();
    update();
}

QWidget *AlbumDesignHosting::backStrip(const QString &command)
{
    constexpr double F = TableLayout::FILL;
    auto *strip = new QWidget;
    auto *layout = new TableLayout({85, F}, {10, F, 10}, strip);
    auto *back = new RichTextButton(QStringLiteral("<html><font size=4>&lt;&nbsp;Back"));
    // The command is copied into the handler, so each strip leads back to the place given when it
    // was made.
    connect(back, &QPushButton::clicked, this, [this, command] { actionPerformed(command); });
    layout->addWidget(back, QStringLiteral("0,1"));
    return strip;
}

void AlbumDesignHosting::buildDisplay()
{
    // Old inputs are cleared and the local lists reloaded before the hosted designs are looked up.
    // The welcome page is built when that answer arrives, so the page shown until then stays. The
    // last function runs the whole method again, local lists included.
    resetComponetVals();
    m_lists.findAvailAlbums(m_project);
    m_lists.loadGroups(m_project);
    m_calls.request<HostingLists::Hosted>(
        m_lists.hostedLookup(m_requests),
        [this](HostingLists::Hosted hosted) {
            showPage(backStrip(QStringLiteral("backwelcome")),
                     new HostingWelcomePage(m_lists, hosted, command()));
        },
        [this] { buildDisplay(); });
}

void AlbumDesignHosting::showStep1()
{
    m_setup.showStep1();
}

void AlbumDesignHosting::showStep2(bool reupload, const QString &name, const QString &type)
{
    m_setup.showStep2(reupload, name, type);
}

QList<int> AlbumDesignHosting::getImgsThatAre2Pages(const QList<std::shared_ptr<ImageData>> &images)
{
    // The dialog is modal, so the caller waits, and the ticked images are read after it closes,
    // whichever way that happens.
    HostingPanoramaDialog dialog(m_mainWindow, images, m_smallSize);
    dialog.move(UiUtils::getLocationRelativeTo(dialog.size(), getMainComponentBounds()));
    dialog.exec();
    return dialog.ticked();
}

void AlbumDesignHosting::showUploadStarted()
{
    // No strip is passed, so this page offers no way back of its own; its command function is the
    // way on.
    showPage(nullptr, m_status.uploadStartedPage(command()));
}

void AlbumDesignHosting::showUploadSuccess()
{
    m_status.showUploadSuccess(m_mainWindow, getMainComponentBounds());
}

// ---- Hosted designs ---------------------------------------------------------------------------

void AlbumDesignHosting::withActiveRecord(const QString &command,
                                          const QString &name,
                                          const QString &type,
                                          std::function<void(const AlbumReview &)> then)
{
    // The work function holds its own share of the requests object and does not touch this widget,
    // so it does not depend on the widget's lifetime.
    const std::shared_ptr<HostedAlbumRequests> requests = m_requests;
    m_calls.request<std::optional<AlbumReview>>(
        [requests, name, type] { return requests->getAlbumReview(name, type); },
        [this, then](std::optional<AlbumReview> record) {
            // An empty answer means the server has no record under that name and type. The user is
            // told and the follow-up action is not run.
            if (!record) {
                m_calls.warn(HostingPageKit::noLongerExists(), QStringLiteral("Album No Longer Exists"));
                return;
            }
            // The record is passed by reference and ends with this callback, so a follow-up that
            // starts another request has to copy what it needs.
            then(*record);
        },
        [this, command, name] { actionPerformed(command, name); });
}

void AlbumDesignHosting::checkIfLocalAlbumStillOnline(const QString &name, const QString &type)
{
    // Goes straight to step 2 in re-upload mode and makes no request of its own.
    showStep2(true, name, type);
}

void AlbumDesignHosting::checkExtendAlbumDesign(const QString &command,
                                                const QString &name,
                                                const QString &type)
{
    // The record is looked up first, so the extension starts from the server's current state and
    // not from a local list.
    withActiveRecord(command, name, type, [this](const AlbumReview &record) {
        m_extension.checkExtendAlbumDesign(record, getMainComponentBounds());
    });
}

void AlbumDesignHosting::checkDeleteAlbumDesign(const QString &command,
                                                const QString &name,
                                                const QString &type)
{
    withActiveRecord(command, name, type, [this](const AlbumReview &record) {
        // Options count from 0: Delete is 0 and Cancel is 1, which is also the default, so
        // pressing Enter does not delete.
        const IoResult<UserDialogs::Answer> answer
            = Question(
                  m_currentPage,
                  QStringLiteral("Delete Album Design?"),
                  QStringLiteral("<html>Are you sure you want to delete this album design review from<p>the "
                                 "internet? If you do this, the album will no longer be available<p>to your "
                                 "customers, and they will not be able to submit comments."))
                  .kind(UserDialogs::WARNING_MESSAGE)
                  .buttons({QStringLiteral("Delete"), QStringLiteral("Cancel")})
                  .defaultButton(1)
                  .ask();
        // A dialog that failed, was closed or was cancelled all end here; deleting needs a clear
        // answer of 0.
        if (!answer || answer.value().option != 0)
            return;
        const std::shared_ptr<HostedAlbumRequests> requests = m_requests;
        // The record is captured by value, since the reference given to this function is gone when
        // the answer arrives.
        m_calls.request<bool>(
            [requests, record] { return requests->expireAlbum(record); },
            [this](bool deleted) {
                if (deleted) {
                    m_calls.inform(QStringLiteral("<html>Your album design has been removed."),
                                   QStringLiteral("Album Deleted"));
                    // Rebuilt so that the hosted list is fetched anew without the deleted design.
                    // After a failed deletion the current page stays.
                    buildDisplay();
                } else {
                    m_calls.warn(
                        QStringLiteral(
                            "<html>There was a problem removing your album design.<p>Please try again "
                            "later."),
                        QStringLiteral("Album Deletion Failed"));
                }
            },
            [this, record] {
                // The command text is put together again from the record, with the suffix for a
                // group. Starting over this way repeats the lookup and the question as well as the
                // deletion.
                const bool group = HostingPageKit::isGroupType(record.getAlbumType());
                actionPerformed(group ? QStringLiteral("deleteexistingalbumdesign_grouptype")
                                      : QStringLiteral("deleteexistingalbumdesign"),
                                record.getLocalAlbumName());
            });
    });
}

void AlbumDesignHosting::showCustomerFeedback(const QString &command,
                                              const QString &name,
                                              const QString &type)
{
    withActiveRecord(command, name, type, [this, command, name](const AlbumReview &record) {
        const std::shared_ptr<HostedAlbumRequests> requests = m_requests;
        const QString id = record.getRemoteAlbumID();
        // A second request, started once the record is known, because comments are asked for by
        // the remote album ID that the record supplies.
        m_calls.request<bool>(
            [requests, id] { return requests->commentsExist(id); },
            [this, id](bool comments) {
                if (comments) {
                    m_manager.showAlbumDesignFeedback(QStringLiteral("browser_page_view_comments"),
                                                      {QStringLiteral("album_id"), id});
                    return;
                }
                m_calls.warn(QStringLiteral("No comments for this album have been submitted yet."),
                             QStringLiteral("No Comments Exist"));
                // With no comments there is nothing to open, so the user returns to the welcome
                // page with freshly loaded lists.
                buildDisplay();
            },
            [this, command, name] { actionPerformed(command, name); });
    });
}

} // namespace orvella
