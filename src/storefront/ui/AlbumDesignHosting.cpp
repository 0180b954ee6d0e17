#include "storefront/ui/AlbumDesignHosting.h"

#include "account/ui/AccountPanel.h"
#include "account/ui/RegistrationManager.h"
#include "album/BuildAlbum.h"
#include "album/GenerateAlbumThumbnails.h"
#include "base/BackgroundCall.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/SystemPlatform.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"
#include "project/ProjectPreferences.h"
#include "project/group/CompositeImagesGroup.h"
#include "project/group/ImageGroup.h"
#include "storefront/HostedAlbumUpload.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/ui/WebAlbumManager.h"
#include "widgets/HyperLinkButton.h"
#include "widgets/RichTextButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>

#include <tuple>

namespace orvella {

namespace {

const QString kHostingTitle = QStringLiteral("<html><font size=6><strong>Album Design Hosting");
const QString kHostingBack = QStringLiteral("<html><font size=4>&lt;&nbsp;Back");
const QString kHostingNoLongerExists = QStringLiteral(
    "<html>This online album has expired. Please upload <p>the album again using the \"Host a new design\" "
    "<p>button.");

QLabel *hostingLabel(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

bool isHostedGroupType(const QString &type)
{
    return type == QLatin1String(HostedAlbumRequests::LIGHT_TABLE_GROUP);
}

QString hostedTypeOf(bool group)
{
    return QString::fromLatin1(group ? HostedAlbumRequests::LIGHT_TABLE_GROUP
                                     : HostedAlbumRequests::MATTED_ALBUM);
}

// A page of the panel, bevelled.
QFrame *hostingPageFrame(const QString &name)
{
    auto *page = new QFrame;
    page->setObjectName(name);
    page->setFrameShape(QFrame::Panel);
    page->setFrameShadow(QFrame::Raised);
    return page;
}

// The page's layout on the columns and rows, with the panel's title in row 1 and the heading in
// row 3 over the inner columns.
TableLayout *hostingPageLayout(QFrame *page,
                               const QList<double> &columns,
                               const QList<double> &rows,
                               const QString &heading)
{
    auto *layout = new TableLayout(columns, rows, page);
    const QString last = QString::number(columns.size() - 2);
    layout->addWidget(hostingLabel(kHostingTitle), QStringLiteral("1,1,%1,1,c,c").arg(last));
    layout->addWidget(hostingLabel(QStringLiteral("<html><font size=4><strong>") + heading),
                      QStringLiteral("1,3,%1,3,l,c").arg(last));
    return layout;
}

QString hostedShownName(const QString &name)
{
    return name.size() > AlbumDesignHosting::SHOWN_NAME_LENGTH
               ? name.left(AlbumDesignHosting::SHOWN_NAME_LENGTH - 1) + QStringLiteral("...")
               : name;
}

} // namespace

// Which albums and groups of the panel's lists have an active record.
struct AlbumDesignHosting::Hosted
{
    QSet<QString> albums;
    QSet<QString> groups;
};

AlbumDesignHosting::AlbumDesignHosting(QWidget *mainWindow, WebAlbumManager &manager)
    : m_mainWindow(mainWindow)
    , m_manager(manager)
    , m_accountId(manager.getAccountId())
    , m_project(manager.project())
    , m_requests(std::make_shared<HostedAlbumRequests>(
          m_project ? m_project->getProjectPreferences() : nullptr, m_accountId))
    , m_smallSize(ImagePreferences::getThumbSize() > 0 ? ImagePreferences::getThumbSize() : 125)
    , m_durationChoices{QStringLiteral("1 week"),
                        QStringLiteral("2 weeks"),
                        QStringLiteral("3 weeks"),
                        QStringLiteral("4 weeks")}
{
    setObjectName(QStringLiteral("albumDesignHosting"));
    constexpr double F = TableLayout::FILL;
    new TableLayout({10, F, PAGE_WIDTH, F, 10}, {48, PAGE_HEIGHT, F, 10}, this);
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
    AlbumFiling::removeListener(this);
    if (m_project)
        m_project->removeListener(this);
    m_project = nullptr;
}

// ---- Requests and messages --------------------------------------------------------------------

template<typename Result>
void AlbumDesignHosting::request(std::function<IoResult<Result>()> work,
                                 std::function<void(Result)> done,
                                 std::function<void()> again)
{
    BackgroundCall::start<IoResult<Result>>(
        this,
        std::move(work),
        [this, done = std::move(done), again = std::move(again)](IoResult<Result> result) {
            if (result) {
                done(result.value());
                return;
            }
            Console::log(QStringLiteral("An album hosting request failed: ") + result.errorMessage());
            if (askTryAgain(result.errorMessage()))
                again();
            else
                update();
        });
}

bool AlbumDesignHosting::askTryAgain(const QString &description)
{
    UserDialogs::Message question;
    question.parent = m_mainWindow;
    question.title = QStringLiteral("Trouble Connecting");
    question.text = QStringLiteral("<html>There was a problem connecting to the Orvella server <p><p>")
                    + description.toHtmlEscaped() + QStringLiteral("<p><p>")
                    + QStringLiteral("Do you want to try again?");
    question.messageKind = UserDialogs::WARNING_MESSAGE;
    question.buttonTexts = {QStringLiteral("Cancel"), QStringLiteral("Try Again")};
    question.initialButton = 1;
    const IoResult<UserDialogs::Answer> answer = UiUtils::askAndWait(question);
    return !answer || answer.value().option != 0;
}

void AlbumDesignHosting::showConnectionError(const QString &description)
{
    QWidget *parent = m_currentPage && m_currentPage->isVisible() ? m_currentPage.data() : m_mainWindow;
    UiUtils::showMessageLater(
        parent,
        QStringLiteral("<html>There was a problem connecting to the Orvella <p>server. Please "
                       "wait a few seconds and try again. If<p>this problem persists please "
                       "report the follow error <p>to Orvella:<p><p>")
            + description.toHtmlEscaped(),
        QStringLiteral("Connection Error"),
        UserDialogs::ERROR_MESSAGE);
}

void AlbumDesignHosting::warn(const QString &text, const QString &title)
{
    UiUtils::showMessageLater(m_currentPage, text, title, UserDialogs::WARNING_MESSAGE);
}

void AlbumDesignHosting::inform(const QString &text, const QString &title)
{
    UiUtils::showMessageLater(m_currentPage, text, title, UserDialogs::INFORMATION_MESSAGE);
}

// ---- Commands ---------------------------------------------------------------------------------

void AlbumDesignHosting::actionPerformed(const QString &command, const QString &name)
{
    const QString album = QString::fromLatin1(HostedAlbumRequests::MATTED_ALBUM);
    const QString group = QString::fromLatin1(HostedAlbumRequests::LIGHT_TABLE_GROUP);
    const bool groupType = command.endsWith(QLatin1String("_grouptype"));
    const QString type = groupType ? group : album;
    const auto select = [&] {
        m_selectedAlbum = groupType ? QString() : name;
        m_selectedGroup = groupType ? name : QString();
    };

    if (command == QLatin1String("hostnewalbumdesign") || command == QLatin1String("backstep2")) {
        showStep1();
    } else if (command == QLatin1String("backwelcome") || command == QLatin1String("returntomainpage")) {
        m_manager.showHome();
    } else if (command == QLatin1String("albumselected")) {
        m_selectedAlbum = name;
        m_selectedGroup = QString();
    } else if (command == QLatin1String("groupselected")) {
        m_selectedGroup = name;
        m_selectedAlbum = QString();
    } else if (command == QLatin1String("ontostep2")) {
        checkUploadObjectSelection();
    } else if (command == QLatin1String("backstep1")) {
        buildDisplay();
    } else if (command == QLatin1String("ontouploadalbum")) {
        uploadAlbum(false, QString(), QString());
    } else if (command == QLatin1String("ontoREuploadalbum")) {
        uploadAlbum(true, name, album);
    } else if (command == QLatin1String("ontoREuploadgroup")) {
        uploadAlbum(true, name, group);
    } else if (command.startsWith(QLatin1String("updateexistingalbumdesign"))) {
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
        if (m_extensionDialog)
            m_extensionDialog->close();
        m_extensionDialog = nullptr;
    } else if (command == QLatin1String("submittedalbumextension")) {
        extendAlbum();
    }
}

// ---- Lists and listeners ----------------------------------------------------------------------

void AlbumDesignHosting::findAvailAlbums()
{
    m_albumTable = m_project ? AlbumFiling::getAlbumList(*m_project).folders : QMap<QString, QString>();
}

void AlbumDesignHosting::loadGroups()
{
    m_groups.clear();
    if (!m_project)
        return;
    for (const ImageGroup *group : m_project->getLightTableGroups()) {
        if (group->getGroupName().compare(QLatin1String("Ungrouped"), Qt::CaseInsensitive) != 0)
            m_groups.append(group->getGroupName());
    }
    const CompositeImagesGroup *composites = m_project->getCompositeImagesGroup();
    if (composites && !composites->getImageList().isEmpty()
        && composites->getGroupName().compare(QLatin1String("Ungrouped"), Qt::CaseInsensitive) != 0)
        m_groups.append(composites->getGroupName());
}

void AlbumDesignHosting::albumCreated(const QString &)
{
    listChanged(&AlbumDesignHosting::findAvailAlbums);
}

void AlbumDesignHosting::albumDeleted(const QString &)
{
    listChanged(&AlbumDesignHosting::findAvailAlbums);
}

void AlbumDesignHosting::imageGroupListChanged(ImageProject &)
{
    listChanged(&AlbumDesignHosting::loadGroups);
}

void AlbumDesignHosting::listChanged(void (AlbumDesignHosting::*reload)())
{
    // Told on the thread that changed the list.
    const QPointer<AlbumDesignHosting> self = this;
    UiUtils::invokeLater([self, reload] {
        if (!self)
            return;
        (self.data()->*reload)();
        const bool shown = self->m_step1Page && self->m_step1Page == self->m_currentPage;
        if (self->m_step1Page && !shown)
            self->m_step1Page->deleteLater();
        self->m_step1Page = nullptr;
        if (shown)
            self->showStep1();
    });
}

std::function<IoResult<AlbumDesignHosting::Hosted>()> AlbumDesignHosting::hostedLookup() const
{
    return [requests = m_requests, albums = m_albumTable.keys(), groups = m_groups]() -> IoResult<Hosted> {
        Hosted hosted;
        for (const auto &[names, type, found] : {std::tuple{&albums, hostedTypeOf(false), &hosted.albums},
                                                 std::tuple{&groups, hostedTypeOf(true), &hosted.groups}}) {
            for (const QString &name : *names) {
                const IoResult<std::optional<AlbumReview>> record = requests->getAlbumReview(name, type);
                if (!record)
                    return record.status();
                if (record.value())
                    found->insert(name);
            }
        }
        return hosted;
    };
}

QRect AlbumDesignHosting::getMainComponentBounds() const
{
    if (m_currentPage && m_currentPage->isVisible())
        return QRect(m_currentPage->mapToGlobal(QPoint(0, 0)), m_currentPage->size());
    return m_mainWindow ? m_mainWindow->frameGeometry() : QRect();
}

// ---- Pages ------------------------------------------------------------------------------------

void AlbumDesignHosting::resetComponetVals()
{
    if (m_step1Page && m_step1Page != m_currentPage)
        m_step1Page->deleteLater();
    m_step1Page = nullptr;
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_titleField, m_passwordField, m_allowComments, m_addCover}) {
        if (control && !control->isVisible())
            control->deleteLater();
    }
    m_titleField = nullptr;
    m_passwordField = nullptr;
    m_allowComments = nullptr;
    m_addCover = nullptr;
}

void AlbumDesignHosting::showPage(QWidget *strip, QWidget *page)
{
    auto *layout = static_cast<TableLayout *>(this->layout());
    // The cached step-1 page and the kept step-2 inputs outlive the page that shows them.
    for (QWidget *kept :
         std::initializer_list<QWidget *>{m_titleField, m_passwordField, m_allowComments, m_addCover}) {
        if (kept && !page->isAncestorOf(kept)) {
            kept->hide();
            kept->setParent(this);
        }
    }
    for (QPointer<QWidget> *old : {&m_strip, &m_currentPage}) {
        if (!*old)
            continue;
        layout->removeWidget(*old);
        (*old)->hide();
        if (*old != m_step1Page || old == &m_strip)
            (*old)->deleteLater();
    }
    m_strip = strip;
    m_currentPage = page;
    if (strip) {
        layout->addWidget(strip, QStringLiteral("2,0"));
        strip->show();
    }
    page->setFixedSize(PAGE_WIDTH, PAGE_HEIGHT);
    layout->addWidget(page, QStringLiteral("2,1"));
    page->show();
    for (QWidget *kept :
         std::initializer_list<QWidget *>{m_titleField, m_passwordField, m_allowComments, m_addCover}) {
        if (kept && page->isAncestorOf(kept))
            kept->show();
    }
    layout->invalidate();
    update();
}

QWidget *AlbumDesignHosting::backStrip(const QString &command)
{
    constexpr double F = TableLayout::FILL;
    auto *strip = new QWidget;
    auto *layout = new TableLayout({85, F}, {10, F, 10}, strip);
    auto *back = new RichTextButton(kHostingBack);
    connect(back, &QPushButton::clicked, this, [this, command] { actionPerformed(command); });
    layout->addWidget(back, QStringLiteral("0,1"));
    return strip;
}

void AlbumDesignHosting::buildDisplay()
{
    resetComponetVals();
    findAvailAlbums();
    loadGroups();
    request<Hosted>(
        hostedLookup(),
        [this](Hosted hosted) { showPage(backStrip(QStringLiteral("backwelcome")), welcomePage(hosted)); },
        [this] { buildDisplay(); });
}

QWidget *AlbumDesignHosting::welcomePage(const Hosted &hosted)
{
    constexpr double P = TableLayout::PREFERRED;
    constexpr double F = TableLayout::FILL;
    QFrame *page = hostingPageFrame(QStringLiteral("albumHostingWelcome"));
    TableLayout *layout = hostingPageLayout(page,
                                            {20, F, 20},
                                            {15, P, 20, P, 10, P, 25, P, 10, F, 15},
                                            QStringLiteral("Host a New Album Design"));
    auto *hostNew = new RichTextButton(QStringLiteral("<html><font size=4>Host a New Design >"));
    connect(hostNew, &QPushButton::clicked, this, [this] {
        actionPerformed(QStringLiteral("hostnewalbumdesign"));
    });
    layout->addWidget(hostNew, QStringLiteral("1,5,l,c"));
    layout->addWidget(hostingLabel(QStringLiteral(
                          "<html><font size=4><strong>Currently Hosted Designs (for this project)")),
                      QStringLiteral("1,7,l,c"));
    if (hosted.albums.isEmpty() && hosted.groups.isEmpty()) {
        const QString size = SystemPlatform::isMac() ? QStringLiteral("3") : QStringLiteral("4");
        layout->addWidget(
            hostingLabel(QStringLiteral("<html><font size=") + size
                         + QStringLiteral("><i>You have not uploaded any album designs for this project.")),
            QStringLiteral("1,9,l,t"));
    } else {
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setWidget(getEditAlbumPanel(hosted));
        layout->addWidget(scroll, QStringLiteral("1,9"));
    }
    return page;
}

QWidget *AlbumDesignHosting::getEditAlbumPanel(const Hosted &hosted)
{
    constexpr double P = TableLayout::PREFERRED;
    constexpr double F = TableLayout::FILL;
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("hostedDesigns"));
    auto *layout = new TableLayout({5, F, 5, P, 5, P, 5, P, 5, P, 5}, {}, list);
    int row = 0;
    const auto addRow = [&](const QString &name, bool group) {
        layout->insertRow(row, 20);
        layout->insertRow(row + 1, 2);
        layout->addWidget(new QLabel(hostedShownName(name)), QStringLiteral("1,%1,l,c").arg(row));
        const QString suffix = group ? QStringLiteral("_grouptype") : QString();
        const std::pair<const char *, const char *> buttons[]
            = {{"View Customer Feedback", "viewcustomerfeedback"},
               {"Edit", "updateexistingalbumdesign"},
               {"Extend", "extendexistingalbumdesign"},
               {"Delete", "deleteexistingalbumdesign"}};
        int column = 3;
        for (const auto &[text, command] : buttons) {
            auto *button = new QPushButton(QString::fromLatin1(text));
            button->setObjectName(name);
            button->setAutoDefault(false);
            const QString fullCommand = QString::fromLatin1(command) + suffix;
            connect(button, &QPushButton::clicked, this, [this, fullCommand, name] {
                actionPerformed(fullCommand, name);
            });
            layout->addWidget(button, QStringLiteral("%1,%2").arg(column).arg(row));
            column += 2;
        }
        row += 2;
    };
    for (auto album = m_albumTable.constBegin(); album != m_albumTable.constEnd(); ++album) {
        if (hosted.albums.contains(album.key()))
            addRow(album.key(), false);
    }
    for (const QString &group : std::as_const(m_groups)) {
        if (hosted.groups.contains(group))
            addRow(group, true);
    }
    layout->insertRow(row, F);
    return list;
}

void AlbumDesignHosting::showStep1()
{
    if (m_step1Page) {
        showPage(backStrip(QStringLiteral("backstep1")), m_step1Page);
        return;
    }
    m_selectedAlbum = QString();
    m_selectedGroup = QString();
    request<Hosted>(
        hostedLookup(),
        [this](Hosted hosted) {
            if (m_step1Page)
                m_step1Page->deleteLater();
            m_step1Page = step1Page(hosted);
            showPage(backStrip(QStringLiteral("backstep1")), m_step1Page);
        },
        [this] { showStep1(); });
}

QWidget *AlbumDesignHosting::step1Page(const Hosted &hosted)
{
    constexpr double P = TableLayout::PREFERRED;
    constexpr double F = TableLayout::FILL;
    QFrame *page = hostingPageFrame(QStringLiteral("albumHostingStep1"));
    TableLayout *layout = hostingPageLayout(
        page, {20, F, 20}, {15, P, 15, P, 10, P, 10, F, 10, P, 15}, QStringLiteral("Setup: Step 1 of 2"));
    layout->addWidget(
        hostingLabel(QStringLiteral("<html><font size=4>Choose an album design or an image group to host")),
        QStringLiteral("1,5,l,c"));

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("hostingChoices"));
    auto *listLayout = new TableLayout({10, F, 10}, {}, list);
    auto *choices = new QButtonGroup(list);
    int row = 0;
    const auto addRow = [&](QWidget *widget) {
        listLayout->insertRow(row, 28);
        listLayout->addWidget(widget, QStringLiteral("1,%1,l,c").arg(row));
        ++row;
    };
    const auto addChoice = [&](const QString &name, const char *command) {
        auto *radio = new QRadioButton(name);
        radio->setObjectName(name);
        choices->addButton(radio);
        connect(radio, &QRadioButton::clicked, this, [this, name, command = QString::fromLatin1(command)] {
            actionPerformed(command, name);
        });
        addRow(radio);
    };
    const QString b1 = SystemPlatform::isMac() ? QStringLiteral("<br>") : QString("");
    const QString b2 = SystemPlatform::isMac() ? QString("") : QStringLiteral("<br>");

    addRow(hostingLabel(QStringLiteral("<html><strong>Album Designs")));
    int albums = 0;
    for (auto album = m_albumTable.constBegin(); album != m_albumTable.constEnd(); ++album) {
        if (hosted.albums.contains(album.key()))
            continue;
        addChoice(album.key(), "albumselected");
        ++albums;
    }
    if (albums == 0) {
        QString note;
        if (m_albumTable.isEmpty())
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
        QLabel *label = hostingLabel(note);
        label->setObjectName(QStringLiteral("albumNote"));
        listLayout->insertRow(row, P);
        listLayout->addWidget(label, QStringLiteral("1,%1,l,c").arg(row));
        ++row;
    }
    addRow(new QWidget);
    addRow(hostingLabel(QStringLiteral("<html><strong>Image Groups")));
    int groups = 0;
    for (const QString &group : std::as_const(m_groups)) {
        if (hosted.groups.contains(group))
            continue;
        addChoice(group, "groupselected");
        ++groups;
    }
    if (groups == 0) {
        QLabel *label = hostingLabel(
            QStringLiteral("<html><font size=3>You have not created any image groups for this "
                           "project. <br>To add an image group, go to the Light Table and "
                           "select: ")
            + b1 + QStringLiteral("Main Menu -> ") + b2 + QStringLiteral("View -> Filing/Grouping."));
        label->setObjectName(QStringLiteral("groupNote"));
        listLayout->insertRow(row, P);
        listLayout->addWidget(label, QStringLiteral("1,%1,l,c").arg(row));
        ++row;
    }
    listLayout->insertRow(row, F);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    layout->addWidget(scroll, QStringLiteral("1,7"));
    auto *next = new RichTextButton(QStringLiteral("<html><font size=4>Next >"));
    connect(next, &QPushButton::clicked, this, [this] { actionPerformed(QStringLiteral("ontostep2")); });
    layout->addWidget(next, QStringLiteral("1,9,r,c"));
    return page;
}

void AlbumDesignHosting::checkUploadObjectSelection()
{
    const QString text = QStringLiteral("<br><br>If you wish to add a new album, go to 'View' on the main "
                                        "<br>menu and select 'Album Builder'. "
                                        "Alternatively, you may choose <br>to upload an image group; to add "
                                        "image groups select <br>'Filing / "
                                        "Grouping', which is also located under 'View'.");
    if (m_selectedAlbum.isNull() && m_selectedGroup.isNull()) {
        if (!m_groups.isEmpty())
            warn(QStringLiteral("<html>Please select an image group to host. ") + text,
                 QStringLiteral("Select Group"));
        else
            warn(QStringLiteral(
                     "<html>You do not have any albums or image groups to upload. <br><br>To add a new "
                     "album, go to 'View' on the main menu, <br>and select 'Album Builder'. "
                     "Alternatively, you may choose <br>to upload an image group; to add image groups "
                     "select <br>'Filing / Grouping', which is also located under 'View'."),
                 QStringLiteral("No Albums or Groups to Upload"));
        showStep1();
        return;
    }
    if (!m_selectedAlbum.isNull()) {
        const QString folder = m_albumTable.value(m_selectedAlbum);
        const int smallSize = m_smallSize;
        request<int>(
            [folder, smallSize]() -> IoResult<int> {
                const std::unique_ptr<BuildAlbum> album = HostedAlbumUpload::openAlbum(folder);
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
    toStep2Within(
        group ? group->getImageList().size() : 0,
        QStringLiteral("<html>You may not exceed 200 images per hosted design. Please<br>split your "
                       "image group into groups of no more than <p>200 images."),
        QStringLiteral("<html>There are no images in the selected Image Group. <p>Please add images "
                       "to this group or choose a <p>different group."),
        QStringLiteral("No Images in Group"));
}

void AlbumDesignHosting::toStep2Within(qsizetype count,
                                       const QString &overLimit,
                                       const QString &none,
                                       const QString &noneTitle)
{
    if (count > MAX_UPLOADS)
        warn(overLimit, QStringLiteral("Upload Limit Exceeded"));
    else if (count == 0)
        warn(none, noneTitle);
    else
        showStep2(false, QString(), QString());
}

void AlbumDesignHosting::showStep2(bool reupload, const QString &name, const QString &type)
{
    if (!reupload && m_selectedAlbum.isNull() && m_selectedGroup.isNull()) {
        warn(QStringLiteral("<html>Please select an album or image group to <p>upload to the Internet."),
             QStringLiteral("Select Album or Group"));
        return;
    }
    const QString shownType = reupload ? type : hostedTypeOf(m_selectedAlbum.isNull());
    if (!reupload) {
        showPage(backStrip(QStringLiteral("backstep2")), step2Page(false, name, shownType));
        return;
    }
    struct Prefill
    {
        bool active = false;
        QString title;
        QString password;
        QString comments;
        QString cover;
    };
    const std::shared_ptr<HostedAlbumRequests> requests = m_requests;
    request<Prefill>(
        [requests, name, type]() -> IoResult<Prefill> {
            Prefill prefill;
            const IoResult<std::optional<AlbumReview>> record = requests->getAlbumReview(name, type);
            if (!record)
                return record.status();
            if (!record.value())
                return prefill;
            prefill.active = true;
            const QString id = record.value()->getRemoteAlbumID();
            const std::pair<QString *, std::function<IoResult<QString>()>> values[] = {
                {&prefill.title,
                 [&] {
                     return WebAlbumUtils::getReviewAlbumVal(id, QStringLiteral("groom_first_name"));
                 }},
                {&prefill.password,
                 [&] {
                     return WebAlbumUtils::getReviewAlbumVal(id, QStringLiteral("password"));
                 }},
                {&prefill.comments,
                 [&] {
                     return WebAlbumUtils::getReviewAlbumSettingsVal(id, QStringLiteral("allow_comments"));
                 }},
                {&prefill.cover,
                 [&] {
                     return WebAlbumUtils::getReviewAlbumSettingsVal(id, QStringLiteral("prepend_cover"));
                 }},
            };
            for (const auto &[into, read] : values) {
                if (into == &prefill.cover && !isHostedGroupType(type))
                    continue;
                const IoResult<QString> value = read();
                if (!value)
                    return value.status();
                *into = value.value();
            }
            return prefill;
        },
        [this, name, type](Prefill prefill) {
            if (!prefill.active) {
                warn(kHostingNoLongerExists, QStringLiteral("Album No Longer Exists"));
                return;
            }
            QWidget *page = step2Page(true, name, type);
            if (!prefill.title.isEmpty())
                m_titleField->setText(prefill.title);
            if (!prefill.password.isEmpty())
                m_passwordField->setText(prefill.password);
            for (const auto &[box, value] : {std::pair{m_allowComments.data(), prefill.comments},
                                             std::pair{m_addCover.data(), prefill.cover}}) {
                if (box && value == QLatin1String("yes"))
                    box->setChecked(true);
                else if (box && value == QLatin1String("no"))
                    box->setChecked(false);
            }
            showPage(backStrip(QStringLiteral("backstep1")), page);
        },
        [this, name, type] { showStep2(true, name, type); });
}

QWidget *AlbumDesignHosting::step2Page(bool reupload, const QString &name, const QString &type)
{
    constexpr double P = TableLayout::PREFERRED;
    constexpr double F = TableLayout::FILL;
    QFrame *page = hostingPageFrame(QStringLiteral("albumHostingStep2"));
    TableLayout *layout = hostingPageLayout(page,
                                            {20, P, 10, F, 20},
                                            {15, P, 15, P, 20, P, 10, P, 20, P, 10, P, 10, P, F, P, 15},
                                            QStringLiteral("Setup: Step 2 of 2"));
    if (!m_titleField) {
        m_titleField = new QLineEdit(this);
        m_titleField->setObjectName(QStringLiteral("hostingTitle"));
    }
    if (!m_passwordField) {
        m_passwordField = new QLineEdit(this);
        m_passwordField->setObjectName(QStringLiteral("hostingPassword"));
    }
    if (!m_allowComments) {
        m_allowComments = new QCheckBox(
            AccountPanel::plainCaption(QStringLiteral("<html>Allow customer to submit comments")), this);
        m_allowComments->setChecked(true);
    }
    layout->addWidget(hostingLabel(QStringLiteral("<html><font size=4>Title for Album:")),
                      QStringLiteral("1,5,l,c"));
    layout->addWidget(m_titleField, QStringLiteral("3,5"));
    layout->addWidget(hostingLabel(QStringLiteral("<html><font size=4>Password (optional):")),
                      QStringLiteral("1,7,l,c"));
    layout->addWidget(m_passwordField, QStringLiteral("3,7"));
    layout->addWidget(m_allowComments, QStringLiteral("1,9,3,9,l,c"));
    if (isHostedGroupType(type)) {
        if (!m_addCover)
            m_addCover = new QCheckBox(AccountPanel::plainCaption(QStringLiteral(
                                           "<html>Add a cover as page 1 (to help retain layout sequencing)")),
                                       this);
        layout->addWidget(m_addCover, QStringLiteral("1,11,3,11,l,c"));
        m_panoramas = new QCheckBox(QStringLiteral("I have panoramas that go across two pages"));
        layout->addWidget(m_panoramas, QStringLiteral("1,13,3,13,l,c"));
    } else {
        m_panoramas = nullptr;
    }
    auto *upload = new RichTextButton(reupload ? QStringLiteral("<html><font size=4>Re-upload Album")
                                               : QStringLiteral("<html><font size=4>Upload Album"));
    const QString command = !reupload                 ? QStringLiteral("ontouploadalbum")
                            : isHostedGroupType(type) ? QStringLiteral("ontoREuploadgroup")
                                                      : QStringLiteral("ontoREuploadalbum");
    if (reupload)
        upload->setObjectName(name);
    connect(upload, &QPushButton::clicked, this, [this, command, name] { actionPerformed(command, name); });
    layout->addWidget(upload, QStringLiteral("1,15,3,15,r,c"));
    return page;
}

// ---- Upload start -----------------------------------------------------------------------------

void AlbumDesignHosting::uploadAlbum(bool reupload, const QString &name, const QString &type)
{
    const QString title = m_titleField ? m_titleField->text() : QString();
    qsizetype first = 0;
    while (first < title.size() && title.at(first).unicode() <= 0x20)
        ++first;
    if (first == title.size()) {
        warn(QStringLiteral("Please enter a title for your album design."), QStringLiteral("Enter Title"));
        return;
    }
    checkPhotographerStatus([this, reupload, name, type] { startUpload(reupload, name, type); });
}

void AlbumDesignHosting::checkPhotographerStatus(std::function<void()> start)
{
    const std::shared_ptr<HostedAlbumRequests> requests = m_requests;
    BackgroundCall::start<IoResult<QString>>(
        this,
        [requests] { return requests->getHomepageName(); },
        [this, requests, start](IoResult<QString> name) {
            if (!name) {
                showConnectionError(name.errorMessage());
                start();
                return;
            }
            if (!name.value().isNull()) {
                m_homepageName = name.value();
                start();
                return;
            }
            UserDialogs::Message notice;
            notice.parent = m_currentPage;
            notice.title = QStringLiteral("Setup Storefront Homepage");
            notice.text = QStringLiteral(
                "<html>We have detected that you have not yet chosen a web <p>address for your Orvella "
                "Storefront "
                "Homepage. Your <p>Storefront Homepage is where your album designs will <p>be hosted so your "
                "customer can find them. Please use <p>the following screen to setup your Storefront "
                "Homepage.");
            notice.messageKind = UserDialogs::INFORMATION_MESSAGE;
            notice.buttonTexts = {QStringLiteral("Continue")};
            UiUtils::askAndWait(notice);
            m_manager.openAccountDialog(
                m_currentPage,
                QString::fromLatin1(RegistrationManager::PARTIAL_PROCESS_CHOOSE_STOREFRONT_HOMEPAGE));
            BackgroundCall::start<IoResult<QString>>(
                this,
                [requests] { return requests->getHomepageName(); },
                [this, start](IoResult<QString> again) {
                    if (!again) {
                        showConnectionError(again.errorMessage());
                        start();
                    } else if (!again.value().isNull()) {
                        m_homepageName = again.value();
                        start();
                    }
                });
        });
}

QString AlbumDesignHosting::homepageAddress() const
{
    return ServiceAddresses::getStorefrontHomepagePrefix() + m_homepageName
           + ServiceAddresses::getStorefrontHomepageDomain();
}

void AlbumDesignHosting::showUploadStarted()
{
    constexpr double P = TableLayout::PREFERRED;
    constexpr double F = TableLayout::FILL;
    QFrame *page = hostingPageFrame(QStringLiteral("albumHostingStatus"));
    TableLayout *layout = hostingPageLayout(page,
                                            {20, F, 20},
                                            {15, P, 15, P, 15, P, 10, P, 10, P, F, P, 15},
                                            QStringLiteral("Status: Uploading Album"));
    QLabel *started = hostingLabel(
        QStringLiteral("<html><font size=4>Your album design pages are being uploaded. <p><p>Once the upload "
                       "is complete you will "
                       "be able to view your design by going to your storefront homepage: <p><p>"));
    started->setWordWrap(true);
    layout->addWidget(started, QStringLiteral("1,5"));
    const QString address = homepageAddress();
    auto *link = new HyperLinkButton(address, address);
    link->setObjectName(QStringLiteral("hostingHomepageLink"));
    layout->addWidget(link, QStringLiteral("1,7,l,c"));
    QLabel *meanwhile
        = hostingLabel(QStringLiteral("<html><p><p><font size=4>While the upload is in progress you can use "
                                      "the rest of the program and even work "
                                      "on different projects. If you are uploading a matted album design, "
                                      "please do not modify that album's design "
                                      "while the upload is in progress."));
    meanwhile->setWordWrap(true);
    layout->addWidget(meanwhile, QStringLiteral("1,9"));
    auto *back = new RichTextButton(QStringLiteral("<html><font size=4>&lt;&nbsp;Return to the main page"));
    connect(
        back, &QPushButton::clicked, this, [this] { actionPerformed(QStringLiteral("returntomainpage")); });
    layout->addWidget(back, QStringLiteral("1,11,l,c"));
    showPage(nullptr, page);
}

void AlbumDesignHosting::showUploadSuccess()
{
    constexpr double P = TableLayout::PREFERRED;
    auto *dialog = new QDialog(m_mainWindow);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Upload Complete!"));
    dialog->setModal(false);
    auto *layout = new TableLayout({30, P, 30}, {20, P, 10, P, 20}, dialog);
    QLabel *text = hostingLabel(
        QStringLiteral("<html><font size=4><b><p align=center>Your album upload was "
                       "successful.</p></b><br><font size=3>You can view your uploaded album by "
                       "going to your storefront homepage: <br><br>"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text, QStringLiteral("1,1,c,c"));
    const QString address = homepageAddress();
    layout->addWidget(new HyperLinkButton(address, address), QStringLiteral("1,3,c,c"));
    dialog->adjustSize();
    dialog->move(UiUtils::getLocationRelativeTo(dialog->size(), getMainComponentBounds()));
    dialog->show();
}

// ---- Hosted designs ---------------------------------------------------------------------------

void AlbumDesignHosting::withActiveRecord(const QString &command,
                                          const QString &name,
                                          const QString &type,
                                          std::function<void(const AlbumReview &)> then)
{
    const std::shared_ptr<HostedAlbumRequests> requests = m_requests;
    request<std::optional<AlbumReview>>(
        [requests, name, type] { return requests->getAlbumReview(name, type); },
        [this, then](std::optional<AlbumReview> record) {
            if (!record) {
                warn(kHostingNoLongerExists, QStringLiteral("Album No Longer Exists"));
                return;
            }
            then(*record);
        },
        [this, command, name] { actionPerformed(command, name); });
}

void AlbumDesignHosting::checkIfLocalAlbumStillOnline(const QString &name, const QString &type)
{
    showStep2(true, name, type);
}

void AlbumDesignHosting::checkExtendAlbumDesign(const QString &command,
                                                const QString &name,
                                                const QString &type)
{
    constexpr double P = TableLayout::PREFERRED;
    withActiveRecord(command, name, type, [this](const AlbumReview &record) {
        m_recordInWork = record;
        auto *dialog = new QDialog(m_mainWindow);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(QStringLiteral("Extend Album Design"));
        dialog->setModal(true);
        auto *layout = new TableLayout({20, P, 10, P, 20}, {20, P, 15, P, 20, P, 20}, dialog);
        layout->addWidget(
            hostingLabel(QStringLiteral("<html>Select the amount of addition time that you would like to "
                                        "extend<p>your album. To cancel this extention, press 'Cancel' "
                                        "below.")),
            QStringLiteral("1,1,3,1"));
        m_durations = new QComboBox;
        m_durations->addItems(m_durationChoices);
        layout->addWidget(m_durations, QStringLiteral("1,3,3,3,c,c"));
        auto *cancel = new QPushButton(QStringLiteral("Cancel"));
        auto *extend = new QPushButton(QStringLiteral("Extend Album"));
        connect(cancel, &QPushButton::clicked, this, [this] {
            actionPerformed(QStringLiteral("cancelalbumextension"));
        });
        connect(extend, &QPushButton::clicked, this, [this] {
            actionPerformed(QStringLiteral("submittedalbumextension"));
        });
        auto *buttons = new QWidget;
        auto *row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(cancel);
        row->addWidget(extend);
        DialogDefaults::setMainAction(extend);
        layout->addWidget(buttons, QStringLiteral("1,5,3,5,c,c"));
        dialog->adjustSize();
        dialog->move(UiUtils::getLocationRelativeTo(dialog->size(), getMainComponentBounds()));
        m_extensionDialog = dialog;
        dialog->open();
    });
}

void AlbumDesignHosting::extendAlbum()
{
    if (!m_recordInWork || !m_durations)
        return;
    const int position = m_durations->currentIndex();
    const QString chosen = m_durations->currentText();
    const QString id = m_recordInWork->getRemoteAlbumID();
    const std::shared_ptr<HostedAlbumRequests> requests = m_requests;
    request<bool>(
        [requests, id, position] { return requests->extendAlbum(id, position); },
        [this, chosen](bool extended) {
            if (m_extensionDialog)
                m_extensionDialog->close();
            m_extensionDialog = nullptr;
            if (extended)
                inform(QStringLiteral("<html>Your album design has been extended ") + chosen
                           + QLatin1Char('.'),
                       QStringLiteral("Album Duration Extended"));
            else
                warn(QStringLiteral(
                         "<html>There was a problem extending your album design.<p>Please try again later."),
                     QStringLiteral("Album Extension Failed"));
        },
        [this] { extendAlbum(); });
}

void AlbumDesignHosting::checkDeleteAlbumDesign(const QString &command,
                                                const QString &name,
                                                const QString &type)
{
    withActiveRecord(command, name, type, [this](const AlbumReview &record) {
        UserDialogs::Message question;
        question.parent = m_currentPage;
        question.title = QStringLiteral("Delete Album Design?");
        question.text
            = QStringLiteral("<html>Are you sure you want to delete this album design review from<p>the "
                             "internet? If you do this, the album will no longer be available<p>to your "
                             "customers, and they will not be able to submit comments.");
        question.messageKind = UserDialogs::WARNING_MESSAGE;
        question.buttonTexts = {QStringLiteral("Delete"), QStringLiteral("Cancel")};
        question.initialButton = 1;
        const IoResult<UserDialogs::Answer> answer = UiUtils::askAndWait(question);
        if (!answer || answer.value().option != 0)
            return;
        m_recordInWork = record;
        const std::shared_ptr<HostedAlbumRequests> requests = m_requests;
        request<bool>(
            [requests, record] { return requests->expireAlbum(record); },
            [this](bool deleted) {
                if (deleted) {
                    inform(QStringLiteral("<html>Your album design has been removed."),
                           QStringLiteral("Album Deleted"));
                    buildDisplay();
                } else {
                    warn(QStringLiteral(
                             "<html>There was a problem removing your album design.<p>Please try again "
                             "later."),
                         QStringLiteral("Album Deletion Failed"));
                }
            },
            [this, record] {
                const bool group = isHostedGroupType(record.getAlbumType());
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
        request<bool>([requests, id] { return requests->commentsExist(id); },
                      [this, id](bool comments) {
                          if (comments) {
                              m_manager.showAlbumDesignFeedback(QStringLiteral("browser_page_view_comments"),
                                                                {QStringLiteral("album_id"), id});
                              return;
                          }
                          warn(QStringLiteral("No comments for this album have been submitted yet."),
                               QStringLiteral("No Comments Exist"));
                          buildDisplay();
                      },
                      [this, command, name] { actionPerformed(command, name); });
    });
}

} // namespace orvella
