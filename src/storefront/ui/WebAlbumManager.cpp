/*
 * Runs the storefront area of the main window: one panel whose single cell shows the home page, an
 * information page, the album hosting panel, the event image editor or the service's browser view.
 * Button clicks arrive as command names in actionPerformed; commands that need an account pass
 * through enterAccount, which checks the connection and the login off the GUI thread before it
 * goes on. setContent swaps the pages and counts them, so that a late reply can tell whether its
 * page is still shown. The browser view is kept apart from the other pages and survives them. The
 * session id is guarded by a mutex.
 */
#include "storefront/ui/WebAlbumManager.h"

#include "base/AppState.h"
#include "base/BackgroundCall.h"
#include "base/BackgroundWorker.h"
#include "base/Console.h"
#include "base/NumberText.h"
#include "base/Question.h"
#include "base/SystemUtils.h"
#include "base/UiUtils.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/SystemPlatform.h"
#include "browser/Browser.h"
#include "framework/MessageDialog.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "storefront/ActiveUploads.h"
#include "storefront/StorefrontPages.h"
#include "storefront/UploadStorefrontImages.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/ui/AlbumDesignHosting.h"
#include "storefront/ui/InformationPageView.h"
#include "storefront/ui/ManageImages.h"
#include "storefront/ui/SelectedImages.h"
#include "widgets/RichTextButton.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <exception>
#include <optional>

namespace orvella {

namespace {

// The query key of the service's session id: setSessionID reads it and getSessionURL appends it.
const QString kSessionKey = QStringLiteral("PHPSESSID");
const QString kWelcomePage = QStringLiteral("browser_page_welcome_screen");

// Makes the sample event off the GUI thread, then starts its run; the run has its own thread.
class SampleStorefrontStart final : public BackgroundWorker
{
public:
    SampleStorefrontStart(ImageProject *project, QWidget *parent, std::function<void()> showServicePage)
        : m_project(project)
        , m_parent(parent)
        , m_showServicePage(std::move(showServicePage))
    {}

protected:
    // Runs on the worker's thread. The event has to exist first, because both the image upload and
    // the sample products need its id; a failed or blank answer ends the start with a message.
    QVariant construct() override
    {
        const QString accountId = PhotographerAccount::getPhotographerID().isNull()
                                      ? QString("")
                                      : PhotographerAccount::getPhotographerID();
        const QString labId = m_project->getLabID().isNull() ? QString("") : m_project->getLabID();
        const IoResult<QString> event
            = WebAlbumUtils::createQuickEvent(accountId, WebAlbumPreferences::getUserPassword(),
                                              m_project->getProjectName(), m_project->getProjectID(), labId);
        if (!event || event.value().trimmed().isEmpty()) {
            Console::errorLog(QStringLiteral("The sample storefront's event could not be made ")
                              + event.errorMessage());
            UiUtils::showMessageLater(m_parent,
                                      QStringLiteral("Your storefront preview upload has failed. Please try again "
                                                     "later."),
                                      QStringLiteral("Storefront Preview Upload Failed"),
                                      UserDialogs::WARNING_MESSAGE);
            return {};
        }
        auto run = std::make_shared<UploadStorefrontImages>(m_project, event.value().trimmed(), accountId, m_parent,
                                                            std::make_shared<ActiveUploads>());
        run->setShowServicePage(m_showServicePage);
        run->updateQuickAlbum();
        // The service puts the sample products on the event; nothing of its reply is used.
        const IoStatus products = WebAlbumUtils::addQuickEventProducts(event.value().trimmed(), accountId);
        // A failure only reaches the log, as the upload has been started by now and does not
        // depend on the products.
        if (!products)
            Console::log(QStringLiteral("The sample storefront's products were not added: ") + products.errorMessage());
        return {};
    }

private:
    ImageProject *m_project;
    QWidget *m_parent;
    std::function<void()> m_showServicePage;
};

constexpr int kDemoRow = 140;
constexpr int kDemoGap = 10;
constexpr int kMargin = 10;
// The storefront entry leaves its notice up this long after the welcome page has started.
constexpr int kEntryNoticeMs = 500;

const char kOfflineText[] = "<html>Please make sure you are connected to the Internet and then<p>press "
                           "\"OK\".<p><p>If you feel that you have received this message in error please "
                           "<p>check to see if your firewall is blocking the connection, then <p>restart the "
                           "program.";
const char kErrorConnecting[] = "<html>There was an error connecting to the Orvella server. <p>Please wait a "
                                "few minutes and try again. If <p>this problem persists please report it to "
                                "Orvella.";

QString headingTag()
{
    return SystemPlatform::isMac() ? QStringLiteral("strong") : QStringLiteral("b");
}

QString heading(int size, const QString &text)
{
    const QString tag = headingTag();
    return QLatin1String("<html><font size=") + QString::number(size) + QLatin1String("><") + tag
           + QLatin1Char('>') + text + QLatin1String("</") + tag + QLatin1Char('>');
}

QLabel *richLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::RichText);
    return label;
}

void showErrorConnecting(QWidget *parent)
{
    UiUtils::showMessageLater(parent,
                              QLatin1String(kErrorConnecting),
                              QStringLiteral("Error Connecting"),
                              UserDialogs::WARNING_MESSAGE);
}

// Both names go into rich text as they stand, so callers must pass text without markup characters;
// the address is escaped here.
QString informationFailure(const QString &overview, const QString &service)
{
    return QLatin1String(
               "<html><strong><font size=+1><br>There was a problem connecting to the Internet to load the ")
           + overview + QLatin1String(". <br><br>Please visit ")
           + ServiceAddresses::getStorefrontAddress().toHtmlEscaped()
           + QLatin1String(" and click \"Online Services\" to find out more about ") + service
           + QLatin1Char('.');
}

} // namespace

// What the storefront entry found off the GUI thread.
struct WebAlbumManager::EntryCheck
{
    // When this is set, online says nothing: the check ended in an exception before it had an
    // answer.
    bool failed = false;
    bool online = false;
};

WebAlbumManager::WebAlbumManager(QWidget *mainWindow, LightTableRoles imageRoles)
    : m_mainWindow(mainWindow)
    , m_imageRoles(std::move(imageRoles))
    , m_mainPanel(new QWidget(mainWindow))
{
    // A single cell that fills the panel. It must be in place before showHome, because setContent
    // casts the panel's layout to a TableLayout and adds each page at 0,0.
    new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, m_mainPanel);
    showHome();
}

WebAlbumManager::~WebAlbumManager()
{
    // The page panel and the hosting panel call on this screen until they go.
    delete m_albumHosting;
    // The browser sits inside the view, so it goes before its parent.
    delete m_browser;
    delete m_browserView;
}

void WebAlbumManager::setProject(ImageProject *project)
{
    m_project = project;
    // With m_noReload set, the page on screen stays and only an existing browser learns of the
    // project; otherwise the service page is dropped and the home page is built afresh.
    if (m_noReload) {
        if (m_browser)
            m_browser->setProject(project);
        return;
    }
    dropBrowser();
    showHome();
}

AccountDialogOutcome WebAlbumManager::openAccountDialog(QWidget *owner, const QString &process) const
{
    if (!m_accountDialog)
        return {};
    QWidget *parent = owner ? owner : m_mainWindow;
    // The dialog gets its parent's bounds in screen coordinates, or an empty rectangle when there
    // is no parent at all.
    const QRect bounds = parent ? QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size()) : QRect();
    return m_accountDialog(parent, bounds, process);
}

// Puts a new page into the panel's only cell and disposes of the old one with deleteLater, so
// callers must not use the old page afterwards. With null the cell is only cleared for the browser
// view: the view is not hidden then, and a hosting panel that was set aside is kept.
void WebAlbumManager::setContent(QWidget *content)
{
    // Counted for null as well, so a late event count cannot put the home page over the service
    // page.
    ++m_contentShown;
    // The service page lives on out of sight, until the project or a logout drops it.
    if (m_browserView && content)
        m_browserView->hide();
    if (m_content) {
        // Its own button may be the one being handled.
        m_content->hide();
        m_content->deleteLater();
    }
    // A hosting panel kept aside for its customer feedback goes with any other content.
    if (content && m_albumHosting && m_albumHosting != content) {
        m_albumHosting->leaveProject();
        m_albumHosting->hide();
        m_albumHosting->deleteLater();
        m_albumHosting = nullptr;
    }
    m_content = content;
    if (!content)
        return;
    static_cast<TableLayout *>(m_mainPanel->layout())->addWidget(content, QStringLiteral("0,0"));
    // A child added to a panel already on screen stays hidden until shown.
    content->show();
}

void WebAlbumManager::dropBrowser()
{
    // The browser goes at once and both pointers end up null, so the next showBrowser builds
    // everything anew; only the view around it waits for the event loop.
    delete m_browser;
    m_browser = nullptr;
    if (!m_browserView)
        return;
    // Its own Logout button may be the one being handled.
    m_browserView->hide();
    m_browserView->deleteLater();
    m_browserView = nullptr;
}

void WebAlbumManager::showHome()
{
    // The page has to be in place before the count starts, since startEventCount notes the number
    // of the page it belongs to.
    showHome(false);
    startEventCount();
}

// Starts no count itself. The finished count calls it with true, and a new count from here would
// make the two call each other in a circle.
void WebAlbumManager::showHome(bool withDemo)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildHomePage(withDemo));
    setContent(scroll);
}

QWidget *WebAlbumManager::buildHomePage(bool withDemo)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("storefrontHome"));
    // Without the demo its two rows shrink to nothing, while the row numbers below stay the same:
    // the first headings are in row 3 either way.
    const double demoRow = withDemo ? kDemoRow : 0;
    const double demoGap = withDemo ? kDemoGap : 0;
    constexpr double P = TableLayout::PREFERRED;
    auto *layout
        = new TableLayout({TableLayout::FILL, P, 60, P, TableLayout::FILL},
                          {30, demoRow, demoGap, P, 10, P, 25, P, 8, P, 25, P, 8, P, TableLayout::FILL},
                          page);

    // Ties a button to a command name. Clicks end in actionPerformed, so a new button needs a
    // branch there; a name without one does nothing.
    const auto commandButton = [this](QPushButton *button, const char *command) {
        connect(button, &QPushButton::clicked, this, [this, name = QString::fromLatin1(command)] {
            actionPerformed(name);
        });
        return button;
    };

    if (withDemo) {
        auto *demo = new QWidget;
        auto *demoLayout = new TableLayout(
            {TableLayout::FILL, P, TableLayout::FILL}, {P, 15, P, TableLayout::FILL, 2}, demo);
        demoLayout->addWidget(richLabel(heading(5, QStringLiteral("Demo your storefront in 30 seconds!"))),
                              QStringLiteral("1,0,c,c"));
        demoLayout->addWidget(commandButton(new RichTextButton(QStringLiteral(
                                                "<html><font size=4><strong>FREE</strong> Storefront Demo")),
                                            BUILD_STOREFRONT_PREVIEW),
                              QStringLiteral("1,2,c,c"));
        auto *separator = new QFrame;
        separator->setFrameShape(QFrame::HLine);
        demoLayout->addWidget(separator, QStringLiteral("0,4,2,4"));
        layout->addWidget(demo, QStringLiteral("1,1,3,1"));
    }

    layout->addWidget(richLabel(heading(5, QStringLiteral("Online Storefronts"))), QStringLiteral("1,3,l,c"));
    layout->addWidget(
        richLabel(QStringLiteral(
            "<html><font size=4>Host your photos online for your<br>customers to view and purchase.")),
        QStringLiteral("1,5,l,t"));
    layout->addWidget(richLabel(heading(4, QStringLiteral("Create and Review Events"))),
                      QStringLiteral("1,7,l,c"));
    auto *storefront
        = commandButton(new QPushButton(QStringLiteral("Online Account && Storefront")), ONLINE_ECOMMERCE);
    layout->addWidget(storefront, QStringLiteral("1,9,l,c"));
    layout->addWidget(richLabel(heading(4, QStringLiteral("Online Help & Pricing Options"))),
                      QStringLiteral("1,11,l,c"));
    auto *storefrontInfo
        = commandButton(new QPushButton(QStringLiteral("Storefront Information")), HOW_STOREFRONTS_WORK);
    layout->addWidget(storefrontInfo, QStringLiteral("1,13,l,c"));

    layout->addWidget(richLabel(heading(5, QStringLiteral("Online Album Review"))),
                      QStringLiteral("3,3,l,c"));
    layout->addWidget(
        richLabel(QStringLiteral(
            "<html><font size=4>Publish your matted and flush album designs<br>online for customer "
            "approval and feedback.")),
        QStringLiteral("3,5,l,t"));
    layout->addWidget(richLabel(heading(4, QStringLiteral("Album Review and Activation"))),
                      QStringLiteral("3,7,l,c"));
    auto *albumReview = commandButton(new QPushButton(QStringLiteral("Album Review")), ALBUM_HOSTING);
    layout->addWidget(albumReview, QStringLiteral("3,9,l,c"));
    auto *albumInfo
        = commandButton(new QPushButton(QStringLiteral("Album Review Information")), HOW_ALBUM_HOSTING_WORKS);
    layout->addWidget(albumInfo, QStringLiteral("3,13,l,c"));

    // The largest width and the largest height are taken separately: hints of 180 by 24 and 150 by
    // 30 would give all four buttons 180 by 30.
    QSize common;
    for (QPushButton *button : {storefront, storefrontInfo, albumReview, albumInfo})
        common = common.expandedTo(button->sizeHint());
    for (QPushButton *button : {storefront, storefrontInfo, albumReview, albumInfo})
        button->setFixedSize(common);
    return page;
}

void WebAlbumManager::startEventCount()
{
    // If this is 7 and an information page raises the counter to 8 before the answer comes, the
    // numbers differ and the answer is dropped.
    const int home = m_contentShown;
    const QString accountId = PhotographerAccount::getPhotographerID();
    BackgroundCall::start<std::optional<int>>(
        this,
        [accountId]() -> std::optional<int> {
            const IoResult<QString> line = WebAlbumUtils::getNumberCurrentEvents(accountId);
            if (!line) {
                Console::log(QLatin1String("Could not count the current events: ") + line.errorMessage());
                // Unknown is not zero: an empty optional does not equal 0 in the reply below, so a
                // failed request or an unreadable answer leaves the page without the demo.
                return std::nullopt;
            }
            const std::optional<int> count = NumberText::toInt(line.value(), NumberText::Whole::DigitsOnly);
            if (!count)
                Console::log(QLatin1String("The current events' count is not a number: ") + line.value());
            return count;
        },
        [this, home](std::optional<int> count) {
            // Only the home page the count was asked for gets its demo, never a page shown since.
            if (count == 0 && home == m_contentShown)
                showHome(true);
        });
}

void WebAlbumManager::actionPerformed(const QString &command)
{
    if (command == QLatin1String(ONLINE_ECOMMERCE)) {
        showStorefront1();
    } else if (command == QLatin1String(BUILD_STOREFRONT_PREVIEW)) {
        startDemoStorefront();
    } else if (command == QLatin1String(BACK_TO_MAIN_PAGE)) {
        showHome();
    } else if (command == QLatin1String(LOGOUT)) {
        const QString logout = QStringLiteral("Are you sure you want to logout?");
        const IoResult<UserDialogs::Answer> answer = Question(m_mainPanel, logout, logout)
                                                         .kind(UserDialogs::WARNING_MESSAGE)
                                                         .options(UserDialogs::YES_NO_OPTION)
                                                         .ask();
        // Option 0 is Yes, the first of the two; No, or a question that failed, leaves the login
        // as it is.
        if (answer && answer.value().option == 0) {
            // This only takes the browser view away, so the panel would stay bare without showHome
            // after it.
            logoutUser();
            showHome();
        }
    } else if (command == QLatin1String(ALBUM_HOSTING)) {
        showAlbumHosting1();
    } else if (command == QLatin1String(BACK_TO_USER_FEEDBACK)) {
        showAlbumDesignFeedbackGUI();
    } else if (command == QLatin1String(HOW_ALBUM_HOSTING_WORKS)) {
        showHowAlbumDesignWorks();
    } else if (command == QLatin1String(HOW_STOREFRONTS_WORK)) {
        showHowStorefrontWorks();
    }
}

QRect WebAlbumManager::getMainComponentBounds() const
{
    // In screen coordinates, for placing dialogs over the storefront panel.
    return QRect(m_mainPanel->mapToGlobal(QPoint(0, 0)), m_mainPanel->size());
}

QDialog *WebAlbumManager::getConnectionMessageDialog() const
{
    QDialog *dialog = MessageDialog::pleaseWait(m_mainPanel->window(),
                                                QStringLiteral("Please Wait.."),
                                                QStringLiteral("Testing Internet Connection..."));
    dialog->move(UiUtils::getLocationRelativeTo(dialog->size(), getMainComponentBounds()));
    return dialog;
}

// Called off the GUI thread, where it may wait for the user's answer. False comes back only when
// the panel is showing and askUntilConnected gives up.
bool WebAlbumManager::isOnLine(bool screenShowing, const QPointer<QWidget> &screen)
{
    const auto connected = [] {
        return SystemUtils::checkInternetConnection(ServiceAddresses::getStorefrontAddress());
    };
    if (!screenShowing) {
        // Nobody could answer the question: the entry goes on and its requests tell.
        connected();
        return true;
    }
    const Question question
        = Question(nullptr, QStringLiteral("Unable to Connect to the Internet"), QLatin1String(kOfflineText))
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("OK")})
              .defaultButton(1);
    if (SystemUtils::askUntilConnected(connected, question))
        return true;
    // The panel may be touched on the GUI thread only and may be gone by then, hence the posted
    // call and the test inside it.
    UiUtils::invokeLater([screen] {
        if (screen)
            screen->hide();
    });
    return false;
}

// Waits for a service request, so loginUser runs it in the background. A missing account id, login
// name or password gives false without a request. A request that fails counts as a wrong login
// too, which leads to the account dialog.
bool WebAlbumManager::checkStoredLogin()
{
    const QString accountId = PhotographerAccount::getPhotographerID();
    const QString loginName = WebAlbumPreferences::getUserName();
    const QString digest = WebAlbumPreferences::getUserPassword();
    if (accountId.isEmpty() || loginName.isEmpty() || digest.isEmpty())
        return false;
    const IoResult<bool> correct = WebAlbumUtils::isLoginCorrect(accountId, digest);
    if (!correct)
        Console::log(QLatin1String("Could not check the stored login: ") + correct.errorMessage());
    return correct && correct.value();
}

bool WebAlbumManager::completeLogin(QWidget *parent, bool storedLoginValid)
{
    if (!storedLoginValid) {
        const AccountDialogOutcome outcome = openAccountDialog(parent, QStringLiteral("full_process_step1"));
        // Rebuilt even when the dialog was not completed; the new page asks for the event count of
        // the account that is stored by now.
        showHome();
        if (!outcome.completed)
            return false;
    }
    // Read after the dialog, so the copies match the settings as they stand once the login is
    // through.
    m_accountId = PhotographerAccount::getPhotographerID();
    m_loginName = WebAlbumPreferences::getUserName();
    return true;
}

void WebAlbumManager::loginUser(QWidget *parent, std::function<void(bool loggedIn)> done)
{
    // The parent may be gone when the check ends; the pointer is then null and openAccountDialog
    // falls back to the main window.
    QPointer<QWidget> owner = parent;
    BackgroundCall::start<bool>(
        this, &WebAlbumManager::checkStoredLogin, [this, owner, done = std::move(done)](bool valid) {
            done(completeLogin(owner, valid));
        });
}

// A failed save is only logged and does not stop the logout: the copies held here are still
// cleared and the browser is still dropped.
void WebAlbumManager::logoutUser()
{
    WebAlbumPreferences::setUserName(QStringLiteral(""));
    WebAlbumPreferences::setUserPassword(QStringLiteral(""));
    const IoStatus saved = WebAlbumPreferences::saveWebAlbumPreferences();
    if (!saved)
        Console::log(QLatin1String("Could not save the storefront settings at logout: ")
                     + saved.errorMessage());
    PhotographerAccount::setPhotographerID(QStringLiteral(""));
    m_accountId.clear();
    m_loginName.clear();
    dropBrowser();
}

void WebAlbumManager::showStorefront1()
{
    // showBrowser goes back to the page the browser was on, if there is one.
    enterAccount([this] { showBrowser(); });
}

void WebAlbumManager::showAlbumHosting1()
{
    enterAccount([this] {
        if (m_albumHosting)
            m_albumHosting->deleteLater();
        m_albumHosting = new AlbumDesignHosting(m_mainWindow, *this);
        setContent(m_albumHosting);
    });
}

AlbumDesignHosting *WebAlbumManager::getAlbumHosting() const
{
    return m_albumHosting;
}

void WebAlbumManager::showAlbumDesignFeedback(const QString &pageKey, const QStringList &parameters)
{
    // Takes the hosting panel out of the cell without deleting it. If it were still m_content,
    // showBrowser would reach setContent(nullptr), which deletes the current page, and the Back
    // button of the feedback page would have no panel to return to.
    if (m_albumHosting && m_content == m_albumHosting) {
        m_mainPanel->layout()->removeWidget(m_albumHosting);
        m_albumHosting->hide();
        m_content = nullptr;
    }
    showBrowser(pageKey, parameters);
    // Has to follow showBrowser, because showBrowserView puts the row back to its normal state.
    setFeedbackRow(true);
}

void WebAlbumManager::showAlbumDesignFeedbackGUI()
{
    // The panel goes as soon as other content is shown, so there may be nothing to return to; the
    // home page then stands in.
    if (!m_albumHosting) {
        showHome();
        return;
    }
    // The panel was taken out of the layout for the feedback page; this adds it again and hides
    // the browser view.
    setContent(m_albumHosting);
}

// Switches the top row of the browser view between its two forms: return button, login text and
// logout, or the one button back to the hosting panel. The widgets are found by the object names
// that showBrowser gives them, so the names must agree in both places; one that is not found is
// passed over.
void WebAlbumManager::setFeedbackRow(bool feedback)
{
    if (!m_browserView)
        return;
    for (const char *name : {"storefrontReturn", "storefrontLogin", "storefrontLogout"}) {
        if (QWidget *widget = m_browserView->findChild<QWidget *>(QLatin1String(name)))
            widget->setVisible(!feedback);
    }
    if (QWidget *back = m_browserView->findChild<QWidget *>(QStringLiteral("storefrontFeedbackBack")))
        back->setVisible(feedback);
}

void WebAlbumManager::startDemoStorefront()
{
    enterAccount([this] { setupQuickStorefront(); });
}

// The common way in for the storefront, the album review and the demo. It shows a notice and locks
// the panel, checks the connection in the background, then the login, and runs afterLogin only
// when both succeed. Each way out has to pass endEntry, or the panel stays disabled and m_entering
// turns away later entries.
void WebAlbumManager::enterAccount(std::function<void()> afterLogin)
{
    if (m_entering)
        return;
    m_entering = true;
    QDialog *wait = getConnectionMessageDialog();
    wait->show();
    WidgetUtils::enableEntireComponent(m_mainPanel, false);
    // Widgets may be read on the GUI thread only, so the visibility is taken here and handed to
    // the worker as a value.
    const bool showing = m_mainPanel->isVisible();
    const QPointer<QWidget> screen = m_mainPanel;
    // The notice may be gone when a reply arrives; the uses below either test the pointer or pass
    // it on to code that accepts null.
    QPointer<QDialog> notice = wait;
    BackgroundCall::start<EntryCheck>(
        this,
        [showing, screen] {
            EntryCheck check;
            // An exception becomes a flag, so that the reply on the GUI thread can show the
            // message and unlock the panel.
            try {
                check.online = isOnLine(showing, screen);
            } catch (const std::exception &error) {
                Console::errorLog(QLatin1String("The storefront entry failed: ")
                                  + QString::fromLocal8Bit(error.what()));
                check.failed = true;
            }
            return check;
        },
        [this, notice, afterLogin = std::move(afterLogin)](EntryCheck check) {
            if (check.failed)
                showErrorConnecting(m_mainPanel);
            // Offline without a failure means that the connection question has already been put to
            // the user, so no second message follows.
            if (check.failed || !check.online) {
                endEntry(notice);
                return;
            }
            loginUser(notice, [this, notice, afterLogin](bool loggedIn) {
                if (!loggedIn) {
                    endEntry(notice);
                    return;
                }
                // Null leaves the notice open while the panel is unlocked, so that it still covers
                // the change to the new page.
                endEntry(nullptr);
                afterLogin();
                if (notice)
                    QTimer::singleShot(kEntryNoticeMs, notice.data(), &QDialog::close);
            });
        });
}

// Without a dialog only the closing is skipped; the panel is unlocked in any case.
void WebAlbumManager::endEntry(QDialog *wait)
{
    if (wait)
        wait->close();
    WidgetUtils::enableEntireComponent(m_mainPanel, true);
    m_entering = false;
}

void WebAlbumManager::showHowStorefrontWorks()
{
    showInformationPage(
        QLatin1String(STOREFRONT_OVERVIEW_PAGE),
        informationFailure(QStringLiteral("Storefront Overview"), QStringLiteral("the storefronts")));
}

void WebAlbumManager::showHowAlbumDesignWorks()
{
    showInformationPage(QLatin1String(ALBUM_REVIEW_OVERVIEW_PAGE),
                        informationFailure(QStringLiteral("Album Review Overview"),
                                           QStringLiteral("the album review service")));
}

// Puts up the page with its Back buttons first and fills it when the reply comes, so a slow
// service does not hold up the window.
void WebAlbumManager::showInformationPage(const QString &page, const QString &failureText)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("storefrontInformation"));
    auto *layout = new TableLayout({kMargin, TableLayout::FILL, kMargin},
                                   {kMargin,
                                    TableLayout::PREFERRED,
                                    kMargin,
                                    TableLayout::FILL,
                                    kMargin,
                                    TableLayout::PREFERRED,
                                    kMargin},
                                   content);
    // One button above the text and one below it, in rows 1 and 5.
    for (const QString &cell : {QStringLiteral("1,1,l,c"), QStringLiteral("1,5,l,c")}) {
        auto *back = new RichTextButton(QStringLiteral("<html><font size=4>&lt;&nbsp;Back"));
        connect(
            back, &QPushButton::clicked, this, [this] { actionPerformed(QLatin1String(BACK_TO_MAIN_PAGE)); });
        layout->addWidget(back, cell);
    }
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto *view = new InformationPageView;
    scroll->setWidget(view);
    layout->addWidget(scroll, QStringLiteral("1,3"));
    setContent(content);

    const QString address = ServiceAddresses::getStorefrontAddress() + page;
    // The user may go back before the reply, which deletes the scroll area along with its page;
    // the reply is then dropped.
    const QPointer<QScrollArea> shown = scroll;
    BackgroundCall::start<IoResult<QStringList>>(
        this,
        [address] { return WebAlbumUtils::getServerResponse(address); },
        [shown, failureText](IoResult<QStringList> lines) {
            if (!shown)
                return;
            if (lines) {
                // The cast holds because only the failure branch below puts another widget into
                // the scroll area, and this branch returns before it.
                static_cast<InformationPageView *>(shown->widget())
                    ->setHtml(lines.value().join(QLatin1Char('\n')));
                return;
            }
            Console::log(QLatin1String("Could not load the information page: ") + lines.errorMessage());
            auto *label = richLabel(failureText);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
            // The scroll area deletes the view it held and takes over the label.
            shown->setWidget(label);
        });
}

// Keeps the page an existing browser is on. The welcome page opens only when there is no browser,
// as on first use or after dropBrowser.
void WebAlbumManager::showBrowser()
{
    if (!m_browser)
        showBrowser(kWelcomePage, {});
    else
        showBrowserView();
}

// Sends an existing browser to the page, or builds the view around a new one. The view joins the
// panel's cell directly and not through setContent, so later pages hide it instead of deleting it.
void WebAlbumManager::showBrowser(const QString &pageKey, const QStringList &parameters)
{
    if (m_browser) {
        m_browser->setPageWithParameters(pageKey, parameters);
        showBrowserView();
        return;
    }
    auto *view = new QWidget(m_mainPanel);
    view->setObjectName(QStringLiteral("storefrontBrowserView"));
    auto *layout = new TableLayout(
        {kMargin, TableLayout::PREFERRED, 20, TableLayout::FILL, TableLayout::PREFERRED, kMargin},
        {kMargin, TableLayout::PREFERRED, kMargin, TableLayout::FILL, kMargin},
        view);
    auto *back
        = new RichTextButton(QStringLiteral("<html><font size=4>&lt;&nbsp;Return to Storefront Main Page"));
    back->setObjectName(QStringLiteral("storefrontReturn"));
    connect(back, &QPushButton::clicked, this, [this] { actionPerformed(QLatin1String(BACK_TO_MAIN_PAGE)); });
    layout->addWidget(back, QStringLiteral("1,1,l,c"));
    auto *feedbackBack
        = new RichTextButton(QStringLiteral("<html><font size=4>&lt;&nbsp;Back to Album Design Hosting"));
    feedbackBack->setObjectName(QStringLiteral("storefrontFeedbackBack"));
    feedbackBack->hide();
    connect(feedbackBack, &QPushButton::clicked, this, [this] {
        actionPerformed(QLatin1String(BACK_TO_USER_FEEDBACK));
    });
    // Shares its cell with the return button; setFeedbackRow makes just one of the two visible.
    layout->addWidget(feedbackBack, QStringLiteral("1,1,l,c"));
    auto *login = richLabel(QString());
    login->setObjectName(QStringLiteral("storefrontLogin"));
    layout->addWidget(login, QStringLiteral("3,1,l,c"));
    auto *logout = new QPushButton(QStringLiteral("Logout"));
    logout->setObjectName(QStringLiteral("storefrontLogout"));
    connect(logout, &QPushButton::clicked, this, [this] { actionPerformed(QLatin1String(LOGOUT)); });
    layout->addWidget(logout, QStringLiteral("4,1,r,c"));
    static_cast<TableLayout *>(m_mainPanel->layout())->addWidget(view, QStringLiteral("0,0"));
    // Both pointers must be set before showBrowserView, which uses them without a test.
    m_browserView = view;
    m_browser = new Browser(*this, pageKey, parameters);
    layout->addWidget(m_browser, QStringLiteral("1,3,4,3"));
    showBrowserView();
}

void WebAlbumManager::showBrowserView()
{
    // Null removes the other page and leaves the browser view alone.
    setContent(nullptr);
    // Written on each showing, because the view can outlast a change of the login name; the name
    // is escaped since the label reads rich text.
    m_browserView->findChild<QLabel *>(QStringLiteral("storefrontLogin"))
        ->setText(QLatin1String("<html>Currently logged in as: <b>")
                  + WebAlbumPreferences::getUserName().toHtmlEscaped());
    setFeedbackRow(false);
    m_browserView->show();
    m_browser->show();
}

// Opens the image editor for one event of the open project. What the request needs is read from
// the project here, on the GUI thread, and copied into the worker; weddingId serves as the event's
// id. The editor is made only when the contents are back.
void WebAlbumManager::showManageImages(const QString &photographerId, const QString &weddingId)
{
    ImageProject *project = m_project.load();
    if (!project) {
        Console::log(QStringLiteral("The images of an event are edited in an open project"));
        return;
    }
    QStringList groupNames;
    for (const std::shared_ptr<ImageGroup> &group : project->getGroups())
        groupNames.append(group->getGroupName());
    const QString projectId = project->getProjectID();
    const QString projectName = project->getProjectName();
    // A project of no lab still names its event's project.
    const QString labId = project->getLabID().isNull() ? QString("") : project->getLabID();
    const QString folder = project->getProjectDir();
    BackgroundCall::start<SelectedImages::EventContents>(
        this,
        [=] { return SelectedImages::fetchEvent(weddingId, groupNames, projectId, projectName, labId, folder); },
        [this, project, photographerId, weddingId](SelectedImages::EventContents contents) {
            // A project opened meanwhile drops the editor of the one before.
            if (project != m_project.load())
                return;
            auto *editor = new ManageImages(*project, *this, weddingId, photographerId);
            editor->getSelectedImages()->fill(contents);
            setContent(editor);
        });
}

void WebAlbumManager::setupQuickStorefront()
{
    // Asks AppState rather than m_project; without an open project the demo does nothing.
    ImageProject *open = AppState::getProject();
    if (!open)
        return;
    // The callback passes through the worker to the upload, which gets it as its way to show the
    // service page.
    std::make_shared<SampleStorefrontStart>(open, m_mainPanel, [this] { showBrowser(); })->start();
}

QString WebAlbumManager::getSessionID() const
{
    // The caller gets a copy made under the lock, so another thread may set the id meanwhile.
    const std::lock_guard lock(m_sessionMutex);
    return m_sessionId;
}

// Takes the id from a query text that carries the session key; without the key the id held so far
// stays.
void WebAlbumManager::setSessionID(const QString &query)
{
    const QMap<QString, QString> values = WebAlbumUtils::getQueryValues(query);
    const auto found = values.constFind(kSessionKey);
    if (found == values.constEnd())
        return;
    const std::lock_guard lock(m_sessionMutex);
    m_sessionId = *found;
}

QUrl WebAlbumManager::getSessionURL(const QUrl &address)
{
    // The fully encoded text is what strict parsing can read back. If the result does not parse,
    // the address is returned as it was given, without the session id.
    const QString session = getSessionURL(address.toString(QUrl::FullyEncoded));
    const QUrl sessionAddress(session, QUrl::StrictMode);
    return sessionAddress.isValid() ? sessionAddress : address;
}

QString WebAlbumManager::getSessionURL(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    // Addresses outside the service come back unchanged, so the session id is not passed on to
    // other sites.
    if (!url.isValid() || !StorefrontPages::isServiceAddress(url))
        return address;
    const QString query = url.query(QUrl::FullyEncoded);
    // Held to the end, so that testing the id and setting it are one step for concurrent callers.
    const std::lock_guard lock(m_sessionMutex);
    if (WebAlbumUtils::getQueryValues(query).contains(kSessionKey)) {
        // The first id seen in an address is adopted; one already held is not replaced, and the
        // address keeps its own.
        if (m_sessionId.isNull())
            m_sessionId = WebAlbumUtils::getQueryValues(query).value(kSessionKey);
        return address;
    }
    if (m_sessionId.isNull())
        return address;
    QString fragment;
    QString head = address;
    // The query has to stand before the fragment, so the fragment is cut off and put back last.
    // With the id x7, page?a=1#top becomes page?a=1&PHPSESSID=x7#top, and a plain page becomes
    // page?PHPSESSID=x7.
    const qsizetype hash = head.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        fragment = head.mid(hash);
        head.truncate(hash);
    }
    return head + (url.hasQuery() ? QLatin1String("&") : QLatin1String("?")) + kSessionKey + QLatin1Char('=')
           + WebAlbumUtils::encode(m_sessionId) + fragment;
}

} // namespace orvella
