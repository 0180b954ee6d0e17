/*
 * Lays out the editor for the images of an online event, with the project's images on the left,
 * the event's on the right and buttons between them to add and remove. Each button sends its
 * command name through actionPerformed, which maps names to actions. Adding images sets the
 * changed flag of the right-hand list, and leaving reads that flag to decide whether to ask first.
 * The preview fetches its address in one function and opens it or reports the failure in a second,
 * which receives the result.
 */
#include "storefront/ui/ManageImages.h"

#include "base/BackgroundCall.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/net/BrowserControl.h"
#include "base/settings/SystemPlatform.h"
#include "framework/TableLayout.h"
#include "lighttable/ImageCompare.h"
#include "project/ImageProject.h"
#include "storefront/StorefrontPages.h"
#include "storefront/StorefrontUploadQuestions.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/ui/AvailableImages.h"
#include "storefront/ui/AvailableImagesLightTable.h"
#include "storefront/ui/SelectedImages.h"
#include "storefront/ui/WebAlbumGroup.h"
#include "storefront/ui/WebAlbumManager.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace orvella {

namespace {

const QString kPreviewFailure
    = QStringLiteral("<html>ERROR: There was a problem trying to preview the online event. <p>Please try again. If "
                     "this problem persists, please report this <p>error to Orvella :<p><p>");

// The preview's address, or why there is none.
struct PreviewAddress
{
    QString address;
    // Null means success, and the tests use isNull, so an error with an empty but non-null message
    // still counts as a failure.
    QString failure;
};

} // namespace

// The two image lists get a reference to this object before buildPanel has run, so their
// constructors must not rely on its layout.
ManageImages::ManageImages(ImageProject &project,
                           WebAlbumManager &screen,
                           const QString &eventId,
                           const QString &accountId)
    : m_project(project)
    , m_screen(screen)
    , m_eventId(eventId)
    , m_accountId(accountId)
    , m_available(new AvailableImages(project, *this, screen.imageRoles(), this))
    , m_selected(new SelectedImages(project, *this, screen.imageRoles(), this))
{
    setObjectName(QStringLiteral("eventImageEditor"));
    buildPanel();
}

ManageImages::~ManageImages() = default;

QWidget *ManageImages::getFrame() const
{
    return m_screen.getMainPanel()->window();
}

void ManageImages::buildPanel()
{
    constexpr double P = TableLayout::PREFERRED;
    constexpr double F = TableLayout::FILL;
    // The two fill columns share the spare width on both sides of the 50 wide button column;
    // headings and lists use columns 1 and 5.
    auto *layout = new TableLayout(
        {10, F, 10, 50, 10, F, 10}, {10, SystemPlatform::isMac() ? 28.0 : 25.0, 30, F, 10}, this);
    const auto commandButton = [this](const QString &text, const char *command, QWidget *parent) {
        auto *button = new QPushButton(text, parent);
        connect(button, &QPushButton::clicked, this, [this, name = QString::fromLatin1(command)] {
            actionPerformed(name);
        });
        return button;
    };

    auto *top = new QWidget(this);
    auto *topLayout = new TableLayout({0.55, P, 20, P, 20, P, 0.45}, {F}, top);
    topLayout->addWidget(commandButton(QStringLiteral("< Return"), RETURN_TO_MANAGE_ALBUM, top), QStringLiteral("1,0"));
    // The doubled ampersand shows as one; a single one would mark a keyboard shortcut.
    topLayout->addWidget(commandButton(QStringLiteral("Save Changes && Update Server"), SAVE_CHANGES_AND_UPDATE, top),
                         QStringLiteral("3,0"));
    topLayout->addWidget(commandButton(QStringLiteral("Preview Event"), PREVIEW_EVENT, top), QStringLiteral("5,0"));
    layout->addWidget(top, QStringLiteral("1,1,5,1"));

    // The project name is escaped because the label holds HTML, where a name with an angle bracket
    // could otherwise be read as a tag.
    auto *projectHeading = new QLabel(QStringLiteral("<html><font size=4><b>Images In ")
                                          + m_project.getProjectName().toHtmlEscaped(),
                                      this);
    layout->addWidget(projectHeading, QStringLiteral("1,2,l,c"));
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=4><b>Online Event Images"), this),
                      QStringLiteral("5,2,l,c"));

    layout->addWidget(m_available, QStringLiteral("1,3"));
    auto *middle = new QWidget(this);
    // Fill rows above and below centre the two 28 high buttons.
    auto *middleLayout = new TableLayout({F}, {F, 28, 10, 28, F}, middle);
    middleLayout->addWidget(commandButton(QStringLiteral(">>"), ADD_SELECTED_IMAGES, middle), QStringLiteral("0,1"));
    middleLayout->addWidget(commandButton(QStringLiteral("<<"), REMOVE_SELECTED_IMAGES, middle), QStringLiteral("0,3"));
    layout->addWidget(middle, QStringLiteral("3,3"));
    layout->addWidget(m_selected, QStringLiteral("5,3"));
}

void ManageImages::actionPerformed(const QString &command)
{
    if (command == QLatin1String(ADD_SELECTED_IMAGES)) {
        addSelectedImages();
    } else if (command == QLatin1String(REMOVE_SELECTED_IMAGES)) {
        m_selected->removeSelectedImages();
    } else if (command == QLatin1String(RETURN_TO_MANAGE_ALBUM)) {
        returnToManageAlbum();
    } else if (command == QLatin1String(SAVE_CHANGES_AND_UPDATE)) {
        new AlbumImageOptions(*this);
    } else if (command == QLatin1String(PREVIEW_EVENT)) {
        previewEvent();
    }
}

void ManageImages::addSelectedImages()
{
    // Images are added to the current group of the right-hand list, so with no group there is
    // nowhere to put them and the user is told to add one.
    WebAlbumGroup *group = m_selected->getCurrentGroup();
    if (!group) {
        UiUtils::showMessageLater(this,
                                  QStringLiteral("Please add a group using the \"+\" button"),
                                  QStringLiteral("Add Group"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    group->addImages(m_available->getLightTable()->getSelectedImages());
    // The group is changed first and the light tables after it, so that they can show the new
    // images. The flag is set even if no image was selected.
    m_selected->updateLightTables();
    m_selected->setChanged(true);
}

void ManageImages::showCompareImages(QWidget *list,
                                     const std::vector<std::shared_ptr<ImageData>> &selected,
                                     ImageGroup *group,
                                     const LightTableRoles &roles)
{
    // One selected image passes this test; list serves only as the parent of the message.
    if (selected.empty()) {
        UiUtils::showMessageLater(list,
                                  QStringLiteral("Please select images to compare."),
                                  QStringLiteral("Select images"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    new ImageCompare(selected, group, {roles.lightTable, roles.edited});
}

void ManageImages::returnToManageAlbum()
{
    if (m_selected->isChanged()) {
        const Question question = StorefrontUploadQuestions::warning(
            this,
            QStringLiteral("Return without saving?"),
            QStringLiteral(
                "<html><b>Return without saving changes?</b><p><p>To save the changes you made to your "
                "online you must push <p>the Save Changes & Update Server button. Returning to Edit "
                "Event<p>without doing so "
                "will return the online event to the state it was <p>last saved in.<p><p>Press Yes to return "
                "without saving, and No to stay on this screen."),
            {QStringLiteral("Yes"), QStringLiteral("No")},
            1);
        const IoResult<UserDialogs::Answer> answer = question.ask();
        // Option 0 is Yes. No, any other answer and a failed question all stay on this screen, so
        // changed images are left behind only after a Yes.
        if (!answer || answer.value().option != 0)
            return;
    }
    m_screen.showBrowser();
}

void ManageImages::previewEvent()
{
    // The id is copied so that the fetching function needs no access to this object.
    const QString eventId = m_eventId;
    BackgroundCall::start<PreviewAddress>(
        this,
        [eventId] {
            const IoResult<WebAlbumUtils::Lines> reply = WebAlbumUtils::getAlbumPreviewDomains(eventId);
            if (!reply)
                return PreviewAddress{QString(), reply.errorMessage()};
            // A reply can succeed and still hold no lines, so this is checked before constFirst,
            // which needs a list that is not empty.
            if (!reply.value() || reply.value()->isEmpty())
                return PreviewAddress{QString(), QStringLiteral("The service named no preview address.")};
            return PreviewAddress{StorefrontPages::getBrowserAddress(reply.value()->constFirst()), QString()};
        },
        [this](PreviewAddress preview) {
            // A reply picks no program to run: only web pages are opened.
            const QString scheme = QUrl(preview.address).scheme().toLower();
            // Testing the failure first keeps the earlier reason: after a failed reply the address
            // is empty, its scheme is empty too, and the reason would be replaced. An address with
            // the scheme file is turned into a failure here.
            if (preview.failure.isNull() && scheme != QLatin1String("http") && scheme != QLatin1String("https"))
                preview.failure = QStringLiteral("The service named an address that is no web page.");
            if (!preview.failure.isNull()) {
                Console::errorLog(QStringLiteral("The event could not be previewed: ") + preview.failure);
                // The reason goes into an HTML message, so it is escaped to show as plain text;
                // the log takes it as it is.
                UiUtils::showMessageLater(this,
                                          kPreviewFailure + preview.failure.toHtmlEscaped(),
                                          QStringLiteral("Error Previewing"),
                                          UserDialogs::ERROR_MESSAGE);
                return;
            }
            BrowserControl::displayURL(preview.address);
            // The note about closing the browser is shown once, after the first address is opened;
            // a failed preview returns earlier and does not use it up.
            if (m_previewNoteShown)
                return;
            m_previewNoteShown = true;
            UiUtils::showMessageLater(
                this,
                QStringLiteral("<html><b>PLEASE NOTE:</b> We highly recommend that you close your browser after "
                               "<p>every time you use Preview Event. This will ensure that your browser <p>is not "
                               "saving any of the old information, and you are always viewing <p>the most recent "
                               "changes."),
                QStringLiteral("Close Browser After Preview"),
                UserDialogs::INFORMATION_MESSAGE);
        });
}

} // namespace orvella
