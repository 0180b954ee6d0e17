/*
 * Drives the build of a lab order: the ordered images are grouped by import, the lab login is
 * checked, images and order document go into zip parts, and the result is handed on or reported.
 * construct is the backbone and tests the cancelled flag between its steps. A step that returns
 * false, a cancel and a caught exception all end in stopBuild, which removes what was written. The
 * builder and the GUI thread meet in two atomic flags: askToCancel sets m_cancelled through
 * cancelOrder, and closeProgress sets m_progressClosed so that late answers are ignored.
 */
#include "labupload/BuildOrderFile.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/Question.h"
#include "base/ThreadScheduling.h"
#include "base/UiUtils.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/ZipPartWriter.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/ServiceAddresses.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "labupload/LabOrderLogin.h"
#include "labupload/OrderBuildWindows.h"
#include "order/Order.h"
#include "order/OrderData.h"
#include "project/ImageProject.h"
#include "project/ImportInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <pugixml.hpp>

#include <optional>
#include <unordered_set>

namespace orvella {

// The project, lab and dialog parent are read from AppState once and kept, so a later change there
// does not reach a running build. A null orderData is replaced by a new object, which is why
// stopBuild can use m_orderData without a test.
BuildOrderFile::BuildOrderFile(bool upload,
                               std::shared_ptr<OrderData> orderData,
                               QWidget *owner,
                               Order *order)
    : m_upload(upload)
    , m_orderData(orderData ? std::move(orderData) : std::make_shared<OrderData>())
    , m_owner(owner)
    , m_order(order)
    , m_project(AppState::getProject())
    , m_lab(AppState::getLab())
    , m_mainWindow(AppState::getDialogParent())
{
    m_orderFileDir = getOrderDirectiory();
    setMaxOrderSize();
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// destroying them needs their full types.
BuildOrderFile::~BuildOrderFile() = default;

void BuildOrderFile::run()
{
    construct();
}

// ---- Build sequence -------------------------------------------------------------------------------

QVariant BuildOrderFile::construct()
{
    // Trouble is reported in two ways, by a step returning false or by an exception, and both lead
    // to stopBuild. An order without images is the exception: it leaves without a message and
    // before a progress window exists.
    try {
        const OrganizedOrderData organized = getOrganizedOrderData();
        if (organized.empty()) {
            // Nothing to build: the folder made for it goes again.
            FileUtils::deleteDir(m_orderFileDir);
            return {};
        }
        if (getOrderCanceled()) {
            stopBuild();
            return {};
        }
        // The total over all groups sizes the progress window: groups of 3 and 2 images give 5.
        int imageCount = 0;
        for (const ImportOrderImages &group : organized)
            imageCount += static_cast<int>(group.images.size());
        setupProgBar(imageCount);

        // The chain ends at the first failed step or cancel, so no image is copied before the
        // login has passed, and the order document is written only after the copying succeeded.
        // The flag is tested after each step because a cancel only sets it, and the step running
        // at that moment may still return true.
        if (!logIntoLab() || getOrderCanceled() || !copyHighResolutionImages(organized) || getOrderCanceled()
            || !addOrderDataFile() || getOrderCanceled()) {
            stopBuild();
            return {};
        }
        // The streams have to be closed before the parts are used: the listeners receive a
        // finished file, and a media build may move the folder that holds them.
        closeOutputStreams();
        // A "Yes" given while the document was written ends the build here, before it is reported.
        if (getOrderCanceled()) {
            stopBuild();
            return {};
        }
        if (m_upload) {
            std::vector<OrderFileReadyForUpload *> listeners;
            {
                // The list is copied so that the mutex is free during the calls; a listener can
                // then add or remove listeners without a deadlock. Such a change does not affect
                // the round already under way.
                std::lock_guard lock(m_listenerMutex);
                listeners = m_uploadListeners;
            }
            closeProgress();
            // A std::exception thrown by a listener reaches the handlers below: the remaining
            // listeners are not called and stopBuild deletes the order folder.
            for (OrderFileReadyForUpload *listener : listeners)
                listener->orderFileReadyForUpload(m_currentOrderFile, m_orderData);
        } else {
            showOrderFileCreated();
        }
    } catch (const CorruptImageFailure &failure) {
        // This handler must stay ahead of the one for std::exception, which also matches this type
        // and would show the general message instead.
        const QString text = QString::fromUtf8(failure.what());
        UiUtils::showMessageLater(
            m_mainWindow,
            QStringLiteral(
                "<html>It appears that one or more of your high resolution images <p>has been corrupted "
                "by another program. Please replace the <p>image referenced below with one that is not "
                "corrupt. You can <p>test the corrupt image in Photoshop to ensure our error is "
                "correct.<p><p>")
                + text,
            QStringLiteral("Corrupt Image Detected!"),
            UserDialogs::ERROR_MESSAGE);
        Console::errorLog(QStringLiteral("PROBLEM CREATING ORDER FILE CORRUPT IMAGE ") + text);
        m_cancelled = true;
        stopBuild();
    } catch (const std::exception &failure) {
        // Receives the std::runtime_error of the build steps; its text goes into both the message
        // and the log. In an upload build stopBuild then adds its own termination message, so the
        // person gets two.
        const QString text = QString::fromUtf8(failure.what());
        UiUtils::showMessageLater(
            m_mainWindow,
            QStringLiteral(
                "<html>There was an error creating your order. Please restart the <p>application and "
                "try again. If this problem persists, please <p>contact Orvella (see ")
                + ServiceAddresses::getMakerSiteAddress()
                + QStringLiteral(
                    " for contact info) <p>and we will assist you in finding and fixing the problem. "
                    "<p>Please reference the following error: <p><p>")
                + text,
            QStringLiteral("Could Not Create Order!"),
            UserDialogs::ERROR_MESSAGE);
        Console::errorLog(QStringLiteral("PROBLEM CREATING ORDER FILE ") + text);
        m_cancelled = true;
        stopBuild();
    }
    return {};
}

// The order matters: the streams are closed before the folder is deleted, since their files lie in
// it and Windows normally refuses to delete an open file. The flag is set first, so a stop caused
// by a failure also reads as cancelled, and askToCancel asks nothing more.
void BuildOrderFile::stopBuild()
{
    m_cancelled = true;
    closeOutputStreams();
    m_orderData->clearOrderFileImageList();
    if (QFileInfo::exists(m_orderFileDir))
        FileUtils::deleteDir(m_orderFileDir);
    closeProgress();
    if (m_upload)
        UiUtils::showMessageLater(m_mainWindow,
                                  QStringLiteral("Your upload was terminated."),
                                  QStringLiteral("Upload Terminated"),
                                  UserDialogs::WARNING_MESSAGE);
}

bool BuildOrderFile::getOrderCanceled() const
{
    return m_cancelled.load();
}

void BuildOrderFile::cancelOrder()
{
    m_cancelled = true;
}

// Duplicates are not filtered: a listener added twice is called twice. A single
// removeUploadListener takes out both entries, because std::erase drops every equal pointer.
void BuildOrderFile::addUploadListener(OrderFileReadyForUpload *listener)
{
    std::lock_guard lock(m_listenerMutex);
    m_uploadListeners.push_back(listener);
}

void BuildOrderFile::removeUploadListener(OrderFileReadyForUpload *listener)
{
    std::lock_guard lock(m_listenerMutex);
    std::erase(m_uploadListeners, listener);
}

// Makes one group per import record, fills the groups by walking the project's image names, and
// drops the empty ones at the end. With imports stamped 100 and 200, an image stamped 200 goes to
// index 1 and one stamped 300 opens index 2; if nothing ordered is stamped 100, two groups are
// returned.
OrganizedOrderData BuildOrderFile::getOrganizedOrderData()
{
    const qint64 groupingStarted = QDateTime::currentMSecsSinceEpoch();
    OrganizedOrderData grouping;
    // Maps a time stamp to an index, not to a pointer, because push_back may move the groups in
    // memory. When two records share a stamp, the later one replaces the earlier and receives the
    // images.
    QHash<qint64, std::size_t> groupOf;
    for (const std::shared_ptr<ImportInstance> &instance : m_project->getImportInstances()) {
        groupOf.insert(instance->getTimeStamp(), grouping.size());
        grouping.push_back({instance, {}});
    }
    // Ordered images are recognised by address, so the order and the project must share the same
    // ImageData objects; an equal copy would not be found.
    std::unordered_set<const ImageData *> ordered;
    for (const std::shared_ptr<ImageData> &image : m_order->getOrderedImagesList())
        ordered.insert(image.get());

    // The images of imports the project does not know share one new record.
    std::optional<std::size_t> unknownImports;
    for (const QString &key : m_project->getAllImageNames()) {
        const std::shared_ptr<ImageData> image = m_project->getImageData(key);
        if (!image || !ordered.contains(image.get()))
            continue;
        const auto found = groupOf.constFind(image->getImportInstanceTimeStamp());
        if (found != groupOf.constEnd()) {
            grouping[*found].images.push_back(image);
            continue;
        }
        // The new record is made only when the first such image turns up, and takes its original
        // file from that image and its time from the start of the grouping. The project is saved
        // at once, so this step changes the project even if the build is cancelled later.
        if (!unknownImports) {
            auto instance = std::make_shared<ImportInstance>(image->getOriginalFile(), groupingStarted);
            m_project->addImportInstance(instance);
            m_project->saveProject();
            unknownImports = grouping.size();
            grouping.push_back({instance, {}});
        }
        grouping[*unknownImports].images.push_back(image);
    }
    // Runs after the loop because removing groups shifts the indexes held in groupOf and
    // unknownImports. construct relies on it too: an order without images has to come out as an
    // empty list.
    std::erase_if(grouping, [](const ImportOrderImages &group) { return group.images.empty(); });
    return grouping;
}

// ---- Progress and cancelling ---------------------------------------------------------------------

void BuildOrderFile::setupProgBar(int imageCount)
{
    const std::shared_ptr<OrderBuildWindows> windows = OrderBuildWindows::installed();
    if (!windows)
        return;
    // Set on the GUI thread, where the close box reads it; the builder reads it only once this returns.
    UiUtils::invokeAndWait([&] {
        m_progress = windows->showProgress(
            m_owner ? m_owner : m_mainWindow, imageCount, whileAlive(&BuildOrderFile::askToCancel));
    });
}

void BuildOrderFile::closeProgress()
{
    // Set before the window is closed, because that close may itself lead to askToCancel, which
    // then returns at its first test. m_progress stays set afterwards, and this can run a second
    // time when a listener throws.
    m_progressClosed = true;
    if (m_progress)
        m_progress->close();
}

void BuildOrderFile::askToCancel()
{
    // A close that reaches the window after the build closed it has nothing left to cancel.
    if (m_progressClosed || getOrderCanceled())
        return;
    // The build goes on at low priority while the question is open. Only the else branch at the
    // end raises it again; after a Yes it stays low.
    setPriority(ThreadScheduling::SLOWEST);
    const IoResult<UserDialogs::Answer> answer
        = Question(m_progress ? m_progress->window() : nullptr,
                   QStringLiteral("Cancel Order"),
                   QStringLiteral("<html><b>Do you want to cancel this order?</b><p>Pressing Yes will "
                                  "cancel the order, and pressing <p>No will continue creating the order."))
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Yes"), QStringLiteral("No")})
              .defaultButton(1)
              .ask();
    // The build may have ended while the question was open and taken the question away with its
    // window: the answer then comes after the build and changes nothing.
    if (m_progressClosed)
        return;
    // Option 0 is the first button, Yes. Any other option, and a question that could not be asked,
    // continue the order.
    if (answer && answer.value().option == 0)
        cancelOrder();
    else
        setPriority(ThreadScheduling::FASTEST);
}

// Without installed windows m_progress stays null and the progress setters do nothing, so the
// build steps can call them without a test.
void BuildOrderFile::setProgressTitle(const QString &title)
{
    if (m_progress)
        m_progress->setTitle(title);
}

void BuildOrderFile::setProgressMaximum(int maximum)
{
    if (m_progress)
        m_progress->setMaximum(maximum);
}

void BuildOrderFile::setProgressValue(int value, const QString &text)
{
    if (!m_progress)
        return;
    m_progress->setValue(value);
    m_progress->setString(text);
}

QWidget *BuildOrderFile::promptOwner() const
{
    QWidget *window = nullptr;
    // The window is read on the GUI thread. Capturing the local by reference works because
    // invokeAndWait returns only after the call has run.
    if (m_progress)
        UiUtils::invokeAndWait([&] { window = m_progress->window(); });
    return window ? window : m_owner;
}

// ---- Lab login -----------------------------------------------------------------------------------

bool BuildOrderFile::logIntoLab()
{
    // A media build needs no login, nor does a lab that is known not to require a password. With
    // no lab at all an upload build still goes to checkLabLogin, so a null m_lab does not skip the
    // check.
    if (!m_upload || (m_lab && !m_lab->getRequireAccountPassword()))
        return true;
    setProgressTitle(QStringLiteral("Logging into lab..."));
    return checkLabLogin();
}

bool BuildOrderFile::checkLabLogin()
{
    return labOrderLogin().checkLabLogin();
}

// Packs the build's cancel state and prompts into a task for the login. The callbacks hold this
// and a pointer to m_cancelled, so the returned object must not outlive the build; checkLabLogin
// uses it as a temporary. The lab comes from the project at the time of the call, not from m_lab.
LabOrderLogin BuildOrderFile::labOrderLogin()
{
    LabOrderLogin::Task task;
    task.stopped = [this] { return getOrderCanceled(); };
    task.cancelled = &m_cancelled;
    task.owner = [this] { return promptOwner(); };
    // Goes through the virtual askForPassword, so a subclass that overrides it also changes the
    // prompt shown during the login.
    task.ask = [this](const std::shared_ptr<OrvelLab> &lab,
                      QString &accountNumber,
                      QString &password,
                      const QString &message,
                      bool storeAccountNumber,
                      bool accountVariant) {
        return askForPassword(lab, accountNumber, password, message, storeAccountNumber, accountVariant);
    };
    return LabOrderLogin(m_project->getLab(), std::move(task));
}

bool BuildOrderFile::askForPassword(const std::shared_ptr<OrvelLab> &lab,
                                    QString &accountNumber,
                                    QString &password,
                                    const QString &message,
                                    bool storeAccountNumber,
                                    bool accountVariant)
{
    // The class name is needed: without it the call would name this method itself. The account
    // number and password are references, so what the prompt changes in them reaches the caller.
    return LabOrderLogin::askForPassword(promptOwner(),
                                         m_mainWindow,
                                         lab,
                                         accountNumber,
                                         password,
                                         message,
                                         storeAccountNumber,
                                         true,
                                         accountVariant);
}

// ---- Completion of a media build -----------------------------------------------------------------

void BuildOrderFile::showOrderFileCreated()
{
    QString text
        = m_partLargerThanLimit
              ? QStringLiteral("<html>The order was created successfully, but unfortunately one or more of "
                               "the images ordered <p>was bigger then the size of the order file you "
                               "specified, so you will find those <p>order files will be the size of the "
                               "image. The order files can be found in a folder at: <p>")
              : QStringLiteral("<html>The order was created successfully, and can be found at: <p><p>");
    text += m_orderFileDir
            + QStringLiteral(
                "<p><p>You can now burn those order files to a CD and deliver it to your lab. If <p>"
                "you would like to save the order to a different location, press the <p>"
                "\"Move Order\" button, and locate the folder you would like to save the order <p>"
                "in. Press the \"Finish\" button if you do not wish to move the order file");
    // The progress window is closed before the question appears, so a late close of it can no
    // longer cancel an order that is finished.
    closeProgress();

    const IoResult<UserDialogs::Answer> answer
        = Question(m_owner, QStringLiteral("Order Created Successfully"), text)
              .kind(UserDialogs::INFORMATION_MESSAGE)
              .buttons({QStringLiteral("Move Order"), QStringLiteral("Finish")})
              .defaultButton(1)
              .ask();
    // Only Move Order goes on. Finish or a question that could not be shown leaves the parts where
    // they are and m_chooserResult at its earlier value.
    if (!answer || answer.value().option != 0)
        return;

    const std::shared_ptr<OrderBuildWindows> windows = OrderBuildWindows::installed();
    // absolutePath drops the last component, so for an order folder /orders/A the chooser starts
    // in /orders.
    const QString startFolder = QFileInfo(m_orderFileDir).absolutePath();
    QString chosen;
    // Repeats until the chosen folder exists and can be written to, or the person leaves the
    // chooser. A folder that fails the test brings the chooser back without a message.
    while (true) {
        // Reset on each pass, so that a null text afterwards means the chooser was left, not that
        // an earlier choice is still there.
        chosen = QString();
        if (!windows
            || !UiUtils::invokeAndWait([&] { chosen = windows->chooseFolder(m_owner, startFolder); })) {
            Console::errorLog(
                QStringLiteral("AN ERROR WAS THROWN WHILE DISPLAYING THE FOLDER CHOOSER FOR THE "
                               "ORDER'S NEW LOCATION"));
            m_chooserResult = 1;
            return;
        }
        if (chosen.isNull()) {
            m_chooserResult = 1;
            return;
        }
        const QFileInfo info(chosen);
        if (info.exists() && info.isWritable())
            break;
    }
    m_chooserResult = 0;
    // Canonical paths resolve links and "..", so the order folder is recognised however it was
    // reached; it cannot be moved into itself.
    if (QDir(chosen).canonicalPath() == QDir(m_orderFileDir).canonicalPath())
        return;

    const IoResult<UserDialogs::Answer> rememberAnswer
        = Question(m_owner,
                   QStringLiteral("Remember Location?"),
                   QStringLiteral("Do you want to remember this location for the next order file?"))
              .kind(UserDialogs::QUESTION_MESSAGE)
              .buttons({QStringLiteral("Yes"), QStringLiteral("No")})
              .defaultButton(1)
              .ask();
    // The location is saved before the move is tried, so it stays remembered even if the rename
    // below fails.
    if (rememberAnswer && rememberAnswer.value().option == 0) {
        PreferencesFile::putPreference(QStringLiteral("order-file-dir"), chosen);
        PreferencesFile::saveSystemPreferences();
    }
    // The folder keeps its own name under the new place: /orders/A moved to /cd becomes /cd/A.
    // m_orderFileDir changes only when the rename succeeded, so after a failure it still names the
    // folder that holds the parts, which the warning then shows.
    const QString moved = QDir(chosen).filePath(QFileInfo(m_orderFileDir).fileName());
    if (QDir().rename(m_orderFileDir, moved)) {
        m_orderFileDir = moved;
        return;
    }
    UiUtils::showMessageLater(
        m_owner,
        QStringLiteral(
            "<html>We could not save the order to the location you specified, so it <p> will be saved "
            "at :<p>")
            + QFileInfo(m_orderFileDir).absoluteFilePath().toHtmlEscaped()
            + QStringLiteral("<p>Please try to select a different location next time you create an order."),
        QStringLiteral("Could not move order!"),
        UserDialogs::WARNING_MESSAGE);
}

} // namespace orvella
