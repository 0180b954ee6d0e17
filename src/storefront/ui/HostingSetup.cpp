/*
 * Runs the first setup step and holds what the user has entered until it becomes an upload job.
 * showStep1 looks up the hosted names, builds a page of the remaining ones and caches it; the
 * radio buttons and "Next >" report through m_links.command. checkUploadObjectSelection then
 * counts the pages or images of the selection, and toStep2Within goes on to step 2 or warns. The
 * selection is either an album or a group, and job() reads it together with the input widgets,
 * which are kept apart from the pages that show them.
 */
#include "storefront/ui/HostingSetup.h"

#include "album/BuildAlbum.h"
#include "album/GenerateAlbumThumbnails.h"
#include "base/settings/SystemPlatform.h"
#include "framework/TableLayout.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "storefront/HostedAlbumRequests.h"
#include "storefront/ui/HostingCalls.h"
#include "widgets/RichTextButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include <initializer_list>

namespace orvella {

// The project comes as a reference to the owner's pointer, so opening another project is seen here
// without a call. The lists are a reference too; both have to outlive this object.
HostingSetup::HostingSetup(QWidget *panel,
                           HostingCalls &calls,
                           const HostingLists &lists,
                           std::shared_ptr<HostedAlbumRequests> requests,
                           ImageProject *const &project,
                           int smallSize,
                           Links links)
    : m_panel(panel)
    , m_calls(calls)
    , m_lists(lists)
    , m_requests(std::move(requests))
    , m_project(project)
    , m_smallSize(smallSize)
    , m_links(std::move(links))
{}

void HostingSetup::selectAlbum(const QString &name)
{
    // At most one of the two names is set, and a null string marks the other as unselected. job()
    // and checkUploadObjectSelection rely on this through isNull().
    m_selectedAlbum = name;
    m_selectedGroup = QString();
}

void HostingSetup::selectGroup(const QString &name)
{
    m_selectedGroup = name;
    m_selectedAlbum = QString();
}

void HostingSetup::resetComponetVals()
{
    // A page still on display is left alone and merely forgotten; a cached one out of sight has no
    // further use and is deleted.
    if (m_step1Page && m_step1Page != m_calls.currentPage())
        m_step1Page->deleteLater();
    m_step1Page = nullptr;
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_titleField, m_passwordField, m_allowComments, m_addCover}) {
        // Visible inputs still belong to the page on screen, so only hidden ones are deleted. The
        // pointers are cleared in both cases, after which job() falls back to empty texts and
        // unticked boxes.
        if (control && !control->isVisible())
            control->deleteLater();
    }
    m_titleField = nullptr;
    m_passwordField = nullptr;
    m_allowComments = nullptr;
    m_addCover = nullptr;
}

// Drops the cached page because its choices come from the old lists. If it is on screen, clearing
// the pointer first is what makes showStep1 do a new lookup instead of showing the same page
// again.
void HostingSetup::listsChanged(const QWidget *currentPage)
{
    const bool shown = m_step1Page && m_step1Page == currentPage;
    if (m_step1Page && !shown)
        m_step1Page->deleteLater();
    m_step1Page = nullptr;
    if (shown)
        showStep1();
}

void HostingSetup::keepInputsOutside(const QWidget *page)
{
    // The cached step-1 page and the kept step-2 inputs outlive the page that shows them.
    for (QWidget *kept :
         std::initializer_list<QWidget *>{m_titleField, m_passwordField, m_allowComments, m_addCover}) {
        // An input inside some other page is moved to the panel, so deleting that page does not
        // take the input with it. The explicit hide() also keeps it from appearing when a new
        // parent is shown; showInputsInside brings it back.
        if (kept && !page->isAncestorOf(kept)) {
            kept->hide();
            kept->setParent(m_panel);
        }
    }
}

void HostingSetup::showInputsInside(const QWidget *page)
{
    for (QWidget *kept :
         std::initializer_list<QWidget *>{m_titleField, m_passwordField, m_allowComments, m_addCover}) {
        if (kept && page->isAncestorOf(kept))
            kept->show();
    }
}

QString HostingSetup::title() const
{
    return m_titleField ? m_titleField->text() : QString();
}

// Gathers the upload from the arguments for a reupload and from the selection otherwise. It reads
// widgets, so it belongs on the GUI thread. Inputs that do not exist yet count as empty or
// unticked.
HostedAlbumUpload::Job HostingSetup::job(bool reupload, const QString &name, const QString &type) const
{
    HostedAlbumUpload::Job job;
    job.reupload = reupload;
    // A first upload is a group when no album is selected. After selectGroup("Family"), for
    // example, the job gets that name, the light-table group type, no folder and the group's
    // images.
    const bool group = reupload ? HostingPageKit::isGroupType(type) : m_selectedAlbum.isNull();
    job.name = reupload ? name : (group ? m_selectedGroup : m_selectedAlbum);
    job.type = reupload ? type : HostingPageKit::typeOf(group);
    // A name missing from the album table gives an empty folder.
    job.albumFolder = group ? QString() : m_lists.albums().value(job.name);
    if (group && m_project)
        job.images = HostedAlbumUpload::groupImages(*m_project, job.name);
    job.settings.title = m_titleField ? m_titleField->text() : QString("");
    job.settings.password = m_passwordField ? m_passwordField->text() : QString("");
    job.settings.allowComments = m_allowComments && m_allowComments->isChecked();
    job.settings.addCover = m_addCover && m_addCover->isChecked();
    job.panoramas = m_panoramas && m_panoramas->isChecked();
    return job;
}

// ---- Step 1 -----------------------------------------------------------------------------------

void HostingSetup::showStep1()
{
    // The cached page comes back with its ticked choice, so the selection is kept on this path. It
    // is cleared below because a newly built page has nothing ticked.
    if (m_step1Page) {
        m_links.show(QStringLiteral("backstep1"), m_step1Page);
        return;
    }
    m_selectedAlbum = QString();
    m_selectedGroup = QString();
    m_calls.request<HostingLists::Hosted>(
        m_lists.hostedLookup(m_requests),
        [this](HostingLists::Hosted hosted) {
            // Another lookup may have finished while this one ran; its page is replaced and
            // deleted rather than left behind.
            if (m_step1Page)
                m_step1Page->deleteLater();
            m_step1Page = step1Page(hosted);
            m_links.show(QStringLiteral("backstep1"), m_step1Page);
        },
        [this] { showStep1(); });
}

// Builds the page from the current lists minus the hosted names. The signal connections use the
// page as context and end with it, but they capture this, so the object must outlive the page.
QWidget *HostingSetup::step1Page(const HostingLists::Hosted &hosted)
{
    constexpr double P = TableLayout::PREFERRED;
    constexpr double F = TableLayout::FILL;
    auto *page = new QFrame;
    TableLayout *layout = HostingPageKit::layout(page,
                                                 QStringLiteral("albumHostingStep1"),
                                                 {20, F, 20},
                                                 {15, P, 15, P, 10, P, 10, F, 10, P, 15},
                                                 QStringLiteral("Setup: Step 1 of 2"));
    layout->addWidget(HostingPageKit::label(QStringLiteral(
                          "<html><font size=4>Choose an album design or an image group to host")),
                      QStringLiteral("1,5,l,c"));

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("hostingChoices"));
    auto *listLayout = new TableLayout({10, F, 10}, {}, list);
    // One group spans albums and image groups, so ticking a choice in either section unticks the
    // previous one.
    auto *choices = new QButtonGroup(list);
    int row = 0;
    const auto addRow = [&](QWidget *widget) {
        // The list's layout starts without rows, so a row has to be inserted before a widget can
        // be placed in it. The shared counter keeps headings, choices and notes in order.
        listLayout->insertRow(row, 28);
        listLayout->addWidget(widget, QStringLiteral("1,%1,l,c").arg(row));
        ++row;
    };
    const auto addChoice = [&](const QString &name, const char *command) {
        auto *radio = new QRadioButton(name);
        radio->setObjectName(name);
        choices->addButton(radio);
        // Clicking only reports the command and the name; the selection itself changes in
        // selectAlbum or selectGroup.
        QObject::connect(
            radio, &QRadioButton::clicked, page, [this, name, command = QString::fromLatin1(command)] {
                m_links.command(command, name);
            });
        addRow(radio);
    };
    // The line break sits in b1 on a Mac and in b2 elsewhere, so the notes below wrap at different
    // words on the two.
    const QString b1 = SystemPlatform::isMac() ? QStringLiteral("<br>") : QString("");
    const QString b2 = SystemPlatform::isMac() ? QString("") : QStringLiteral("<br>");

    const QMap<QString, QString> &albumTable = m_lists.albums();
    addRow(HostingPageKit::label(QStringLiteral("<html><strong>Album Designs")));
    int albums = 0;
    for (auto album = albumTable.constBegin(); album != albumTable.constEnd(); ++album) {
        // Hosted names are left out, so the counter covers what was actually offered. It can be 0
        // with albums in the project, which is why the note has two wordings.
        if (hosted.albums.contains(album.key()))
            continue;
        addChoice(album.key(), "albumselected");
        ++albums;
    }
    if (albums == 0) {
        QString note;
        if (albumTable.isEmpty())
            note = QStringLiteral(
                       "<html><font size=3>You do not have any album designs for this project. <br>To add "
                       "an album designs select: ")
                   + b1 + QStringLiteral("Main Menu -> View -> Album Builder.");
        else
            note = QStringLiteral(
                       "<html><font size=3>You do not have any album designs for this project that are "
                       "not ")
                   + b1 + QStringLiteral("not already ") + b2
                   + QStringLiteral("hosted online. To add an album designs select: Main Menu -> ") + b2
                   + QStringLiteral("View -> ") + b1 + QStringLiteral("Album Builder.");
        QLabel *label = HostingPageKit::label(note);
        label->setObjectName(QStringLiteral("albumNote"));
        // Notes run over several lines and take their preferred height instead of the fixed 28.
        listLayout->insertRow(row, P);
        listLayout->addWidget(label, QStringLiteral("1,%1,l,c").arg(row));
        ++row;
    }
    addRow(new QWidget);
    addRow(HostingPageKit::label(QStringLiteral("<html><strong>Image Groups")));
    int groups = 0;
    for (const QString &group : m_lists.groups()) {
        if (hosted.groups.contains(group))
            continue;
        addChoice(group, "groupselected");
        ++groups;
    }
    if (groups == 0) {
        QLabel *label = HostingPageKit::label(
            QStringLiteral("<html><font size=3>You have not created any image groups for this "
                           "project. <br>To add an image group, go to the Light Table and "
                           "select: ")
            + b1 + QStringLiteral("Main Menu -> ") + b2 + QStringLiteral("View -> Filing/Grouping."));
        label->setObjectName(QStringLiteral("groupNote"));
        listLayout->insertRow(row, P);
        listLayout->addWidget(label, QStringLiteral("1,%1,l,c").arg(row));
        ++row;
    }
    // An empty last row takes the spare height and keeps the choices together at the top.
    listLayout->insertRow(row, F);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    layout->addWidget(scroll, QStringLiteral("1,7"));
    auto *next = new RichTextButton(QStringLiteral("<html><font size=4>Next >"));
    QObject::connect(next, &QPushButton::clicked, page, [this] {
        m_links.command(QStringLiteral("ontostep2"), QString());
    });
    layout->addWidget(next, QStringLiteral("1,9,r,c"));
    return page;
}

// Checks the choice made on step 1 before step 2 opens. Albums are counted on a background task
// because they have to be opened first, while groups are counted right here from the project.
void HostingSetup::checkUploadObjectSelection()
{
    const QString text = QStringLiteral("<br><br>If you wish to add a new album, go to 'View' on the main "
                                        "<br>menu and select 'Album Builder'. "
                                        "Alternatively, you may choose <br>to upload an image group; to add "
                                        "image groups select <br>'Filing / "
                                        "Grouping', which is also located under 'View'.");
    if (m_selectedAlbum.isNull() && m_selectedGroup.isNull()) {
        if (!m_lists.groups().isEmpty())
            m_calls.warn(QStringLiteral("<html>Please select an image group to host. ") + text,
                         QStringLiteral("Select Group"));
        else
            m_calls.warn(
                QStringLiteral(
                    "<html>You do not have any albums or image groups to upload. <br><br>To add a new "
                    "album, go to 'View' on the main menu, <br>and select 'Album Builder'. "
                    "Alternatively, you may choose <br>to upload an image group; to add image groups "
                    "select <br>'Filing / Grouping', which is also located under 'View'."),
                QStringLiteral("No Albums or Groups to Upload"));
        // Shows the cached page again, or looks the choices up anew when there is none.
        showStep1();
        return;
    }
    if (!m_selectedAlbum.isNull()) {
        const QString folder = m_lists.albums().value(m_selectedAlbum);
        // Copied into a local so that the background work does not capture this.
        const int smallSize = m_smallSize;
        m_calls.request<int>(
            [folder, smallSize]() -> IoResult<int> {
                const std::unique_ptr<BuildAlbum> album = HostedAlbumUpload::openAlbum(folder);
                // An album that cannot be opened counts as 0 pages and ends in the "No Mats in
                // Album" warning, not in the retry question.
                if (!album)
                    return 0;
                return int(GenerateAlbumThumbnails(smallSize, *album, false, false).getPageList().size());
            },
            [this](int pages) {
                toStep2Within(
                    pages,
                    QStringLiteral("<html>You may not exceed 200 page sides per hosted design. "
                                   "Please<br>split your album design into multiple albums to "
                                   "proceed."),
                    QStringLiteral("<html>The selected album design does not have any mats. "
                                   "<p>Please add mats to this design or chose a different <p>design."),
                    QStringLiteral("No Mats in Album"));
            },
            [this] { checkUploadObjectSelection(); });
        return;
    }
    const ImageGroup *group = m_project ? m_project->getGroupObjectByName(m_selectedGroup) : nullptr;
    // Without a project, or when the group's name is no longer found in it, the count is 0 and the
    // empty-group warning appears.
    toStep2Within(
        group ? group->getImageList().size() : 0,
        QStringLiteral("<html>You may not exceed 200 images per hosted design. Please<br>split your "
                       "image group into groups of no more than <p>200 images."),
        QStringLiteral("<html>There are no images in the selected Image Group. <p>Please add images "
                       "to this group or choose a <p>different group."),
        QStringLiteral("No Images in Group"));
}

void HostingSetup::toStep2Within(qsizetype count,
                                 const QString &overLimit,
                                 const QString &none,
                                 const QString &noneTitle)
{
    // A count equal to MAX_UPLOADS still passes. Both warnings leave the current page and
    // selection as they are, so the user can choose again.
    if (count > MAX_UPLOADS)
        m_calls.warn(overLimit, QStringLiteral("Upload Limit Exceeded"));
    else if (count == 0)
        m_calls.warn(none, noneTitle);
    else
        showStep2(false, QString(), QString());
}

} // namespace orvella
