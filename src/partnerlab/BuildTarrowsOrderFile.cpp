/*
 * Builds the partner lab's order, and in a second class its proof order, on top of the base
 * builder's steps. Login comes first for an upload: the account is checked, then the partner's
 * order ids are fetched into the shared order data, which the INI writers read later. Images pass
 * through one storing routine that either copies them into the order folder or adds them to the
 * current zip part. The INI is written into the order folder last, then stays there for an upload
 * or is zipped and deleted for media. The cancel flag is shared with the requests and the zip
 * writer, and a failed store sets it too.
 */
#include "partnerlab/BuildTarrowsOrderFile.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/Question.h"
#include "base/SystemUtils.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/ZipPartWriter.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/StudioPreferences.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "lab/PhotographerLabPrefs.h"
#include "labupload/LabOrderLogin.h"
#include "order/Order.h"
#include "partnerlab/TarrowsIniFile.h"
#include "partnerlab/TarrowsOrderData.h"
#include "partnerlab/TarrowsProofIniFile.h"
#include "project/ImageProject.h"
#include "project/ImportInstance.h"
#include "project/group/ImageGroup.h"
#include "proofing/ProofOrder.h"

#include <QDir>
#include <QFileInfo>
#include <QDateTime>
#include <QHash>

#include <optional>
#include <stdexcept>

namespace orvella {

namespace {

// Shown in the prompt only after a login the person typed has been refused; it is HTML so that the
// text comes out red.
const QString kPartnerLoginIncorrect = QStringLiteral("<html><font color=red>Login incorrect. Please try again.");

} // namespace

// The base class is initialized before the members, so it gets its share of the order data first
// and only then is the parameter moved into m_tarrowsData. Swapping the two would hand the base a
// null pointer.
BuildTarrowsOrderFile::BuildTarrowsOrderFile(bool upload,
                                             std::shared_ptr<TarrowsOrderData> orderData,
                                             QWidget *owner,
                                             Order *order)
    : BuildOrderFile(upload, orderData, owner, order)
    , m_tarrowsData(std::move(orderData))
{}

// One dot anywhere in the name counts as an extension: "DSC_0001" becomes "DSC_0001.jpg", while
// "DSC_0001.png" stays as it is.
QString BuildTarrowsOrderFile::storedFileName(const QString &name)
{
    return name.contains(QLatin1Char('.')) ? name : name + QLatin1String(".jpg");
}

// The path lies in the order folder under a fixed name, so a second order file in the same folder
// would take the place of the first.
QString BuildTarrowsOrderFile::iniFilePath() const
{
    return QDir(getOrderFileDir()).filePath(QString::fromLatin1(TarrowsIniFile::INI_FILE_NAME));
}

// ---- Login and ids --------------------------------------------------------------------------------

bool BuildTarrowsOrderFile::logIntoLab()
{
    // Only an upload to a lab that asks for a login goes further. Every other build passes as
    // logged in, and then no partner ids are requested here.
    if (!isUpload() || !m_lab || !m_lab->getRequreUploadLogin())
        return true;
    setProgressTitle(QStringLiteral("Logging into lab..."));
    // The ids are requested only after the account was accepted, since the second call is skipped
    // when the first returns false.
    return checkLabLogin() && setTarrowsID();
}

// Checks the connection, then repeats the account check until the partner accepts, the person
// leaves the prompt or the request fails. A false return ends the login quietly, while a failed
// request is thrown so that it counts as an error and not as a refusal.
bool BuildTarrowsOrderFile::checkLabLogin()
{
    if (!SystemUtils::checkUploadConnected())
        return false;
    // A null address means there is no page to ask, and it is treated like a server that does not
    // answer. The reachability test comes before the password prompt, so nobody types a login that
    // could not be checked.
    const QString loginPage = TarrowsUtils::pageAddress(TarrowsUtils::LOGIN_PAGE);
    if (loginPage.isNull() || !SystemUtils::checkInternetConnection(loginPage)) {
        UiUtils::showMessageLater(
            promptOwner(),
            QStringLiteral("<html>Could not connect to Tarrow's server to validate <p>your password. Please try "
                           "again in a couple of <p>minutes. If this problem persists, please notify <p>Tarrow's "
                           "customer support of the problem.<p>"),
            QStringLiteral("Could not connect to server"),
            UserDialogs::WARNING_MESSAGE);
        return false;
    }
    const std::shared_ptr<OrvelLab> lab = m_project->getLab();
    if (!lab)
        return false;
    QString password = PhotographerLabPrefs::getPhotographerLabPW(*lab);
    QString account = StudioPreferences::getUserAccountNumber();
    // The stored login is tried without a prompt when it is remembered and at least one of the two
    // values is there. An account number with an empty password is therefore still sent; only when
    // both are empty does the prompt come first.
    const bool tryStored = PhotographerLabPrefs::getRememberLogin(*lab) && !(password.isEmpty() && account.isEmpty());
    if (!tryStored) {
        // Remembering is switched on before the prompt opens, and no message goes with it because
        // nothing has been refused yet.
        PhotographerLabPrefs::setRememberLogin(*lab, true);
        if (!askForPassword(lab, account, password, QString()))
            return false;
    }
    // Remembers whether the next check uses stored values. If those are refused, the prompt opens
    // without the red text, as the person has typed nothing so far; from the second refusal on the
    // text appears. When the prompt came first, already the first refusal shows it.
    bool triedStored = tryStored;
    for (;;) {
        const IoResult<bool> accepted = TarrowsUtils::checkTarrowsUserPassword(account, password, &m_cancelled);
        // A cancel ends the waiting request; the build then stops as cancelled, not as failed.
        if (!accepted && getOrderCanceled())
            return false;
        // The result holds two separate answers: whether the request worked, and whether the login
        // was accepted. This branch handles the first, and asking for another password would not
        // help there.
        if (!accepted)
            throw std::runtime_error(
                QString(QLatin1String("Error sending order information to Tarrrows /n/n") + accepted.errorMessage())
                    .toStdString());
        if (accepted.value())
            return true;
        if (getOrderCanceled())
            return true;
        // The account number and password are passed by reference, so the next round of the loop
        // checks what was just typed.
        if (!askForPassword(lab, account, password, triedStored ? QString() : kPartnerLoginIncorrect))
            return false;
        triedStored = false;
    }
}

bool BuildTarrowsOrderFile::askForPassword(const std::shared_ptr<OrvelLab> &lab,
                                           QString &accountNumber,
                                           QString &password,
                                           const QString &message)
{
    // The partner knows the photographer by the account number alone, so the prompt asks for it.
    return LabOrderLogin::askForPassword(
        promptOwner(), m_mainWindow, lab, accountNumber, password, message, true, false, true);
}

// Virtual so that setTarrowsID can serve proof orders as well: its loop stays the same and only
// the request differs. The cancel flag is passed along so that a cancel can end the wait.
IoResult<TarrowsUtils::UniqueIds> BuildTarrowsOrderFile::getTarrowsUniqueID(const QString &accountNumber)
{
    return TarrowsUtils::getTarrowsUniqueID(accountNumber, &m_cancelled);
}

// Works on a local copy of the account number and asks again while the partner refuses it. The
// order data is filled only from an accepted answer, so leaving the question changes neither the
// order data nor the stored number.
bool BuildTarrowsOrderFile::setTarrowsID()
{
    QString account = StudioPreferences::getUserAccountNumber();
    bool reentered = false;
    for (;;) {
        const IoResult<TarrowsUtils::UniqueIds> ids = getTarrowsUniqueID(account);
        if (!ids && getOrderCanceled())
            return false;
        if (!ids)
            throw std::runtime_error(
                QString(QLatin1String("Error sending order information to Tarrrows /n/n") + ids.errorMessage())
                    .toStdString());
        // A request that worked but holds no ids means that the account number was refused. An
        // accepted answer must hold at least four values, in the order identity, order id, host,
        // port, because they are read by position.
        if (ids.value()) {
            const QStringList &values = *ids.value();
            m_tarrowsData->setIdentityId(values.at(0));
            m_tarrowsData->setPartnerOrderId(values.at(1));
            m_tarrowsData->setUploadHost(values.at(2));
            m_tarrowsData->setUploadPort(values.at(3));
            break;
        }
        const IoResult<UserDialogs::Answer> answer
            = Question(promptOwner(),
                       account,
                       QStringLiteral("<html>Your Tarrow's account number that you entered in Step One is "
                                      "<p>invalid. Please reenter your account number below."))
                  .kind(UserDialogs::QUESTION_MESSAGE)
                  .options(UserDialogs::OK_CANCEL_OPTION)
                  .field()
                  .ask();
        // A closed question, any button but the first, and a null text all count as giving up. An
        // empty but non-null text is sent to the partner like any other number.
        if (!answer || answer.value().option != 0 || answer.value().text.isNull())
            return false;
        account = answer.value().text;
        reentered = true;
    }
    // The number is stored only when it was typed again and has been accepted. If the preferences
    // cannot be saved this is just logged, since the order already has its ids and can go on.
    if (reentered) {
        StudioPreferences::setUserAccountNumber(account);
        const IoStatus saved = PreferencesFile::saveSystemPreferences();
        if (!saved)
            Console::log(QStringLiteral(" Could not output System Preferences because: ") + saved.errorMessage());
    }
    return true;
}

// ---- Files ----------------------------------------------------------------------------------------

bool BuildTarrowsOrderFile::addOutputStreams(const QString &orderFile)
{
    // An upload sends the plain files: no part is opened.
    return isUpload() || BuildOrderFile::addOutputStreams(orderFile);
}

// The one place where image files enter the order. It returns false after setting the cancel flag,
// so the build stops at the first image that cannot be stored instead of going on without it.
bool BuildTarrowsOrderFile::storeFile(const QString &source, const QString &name)
{
    IoStatus stored = IoStatus::success();
    if (isUpload()) {
        stored = FileUtils::copyFile(source, QDir(getOrderFileDir()).filePath(name));
    } else {
        // Media builds need an open zip part. Without one the result is an ordinary failure, which
        // then takes the same path as a copy that went wrong.
        ZipPartWriter *stream = currentZipStream();
        stored = stream ? stream->addFile(name, source, &m_cancelled)
                        : IoStatus::failure(source, QStringLiteral("no order file"));
    }
    if (stored)
        return true;
    // A cancel can itself break off the zip writer and so look like a failure. The log entry and
    // the message are therefore left out when the person has already canceled.
    if (!getOrderCanceled()) {
        Console::errorLog(QStringLiteral("Could not copy into the order: ") + stored.errorMessage());
        // The path and the error text are escaped because the message is HTML; a file name
        // containing "<" or "&" would otherwise garble it.
        UiUtils::showMessageLater(
            nullptr,
            QStringLiteral("<html>There was a problem copying the high resolution image :<p>") + source.toHtmlEscaped()
                + QStringLiteral("<p>Please make sure this image exists and try to create the order again. <p>If "
                                 "this problem persists, please report the following error to Orvella: <p>")
                + stored.errorMessage().toHtmlEscaped(),
            QStringLiteral("Error copying high-res image"),
            UserDialogs::ERROR_MESSAGE);
    }
    // Set after the test above, which must still tell a cancel by the person from this one.
    m_cancelled = true;
    return false;
}

// Reads the original file but stores it under the image's name in the project, so the two names
// may differ.
bool BuildTarrowsOrderFile::copyAndZipImage(const std::shared_ptr<ImageData> &image)
{
    return storeFile(image->getOriginalFile(), storedFileName(image->getName()));
}

// For a file given only by its path: the folder is dropped and the bare file name is used in the
// order.
bool BuildTarrowsOrderFile::copyAndZipImage(const QString &file)
{
    return storeFile(file, storedFileName(QFileInfo(file).fileName()));
}

bool BuildTarrowsOrderFile::copyAndZipFileToAllOrders(const QString &file)
{
    // An upload has no parts to zip into, so it reports success without calling the base builder.
    return isUpload() || BuildOrderFile::copyAndZipFileToAllOrders(file);
}

// Expects the INI to be written and closed already. For an upload it must stay in the order
// folder, as it is sent from there as a plain file.
bool BuildTarrowsOrderFile::placeOrderFile(const QString &iniFile)
{
    if (isUpload())
        return true;
    try {
        copyAndZipFileToAllOrders(iniFile);
    } catch (...) {
        // When zipping throws, the loose INI is deleted before the exception goes on, so it does
        // not stay behind in the order folder.
        FileUtils::deleteFile(iniFile);
        throw;
    }
    if (!FileUtils::deleteFile(iniFile))
        FileUtils::deleteFile(QFileInfo(iniFile).absoluteFilePath());
    return true;
}

bool BuildTarrowsOrderFile::addOrderDataFile()
{
    const QString ini = iniFilePath();
    TarrowsIniFile writer(m_order, ini, m_tarrowsData, m_project);
    // The INI is placed only if it was written in full; after a failed write nothing is zipped.
    return writer.buildINI() && placeOrderFile(ini);
}

// ---- Proof orders ---------------------------------------------------------------------------------

BuildTarrowsProofOrderFile::BuildTarrowsProofOrderFile(bool upload,
                                                       std::shared_ptr<TarrowsOrderData> orderData,
                                                       QWidget *owner,
                                                       const ProofOrder *proofOrder)
    : BuildTarrowsProofOrderFile(upload,
                                 std::move(orderData),
                                 owner,
                                 proofOrder,
                                 std::make_unique<Order>(proofOrder ? proofOrder->getOrderName() : QString(),
                                                         AppState::getProject()))
{}

// The order is made before this constructor runs because the base needs its address while
// m_labOrder does not exist yet. order.get() is read first, then ownership moves into the member;
// the object itself stays where it is, so the base's pointer remains valid.
BuildTarrowsProofOrderFile::BuildTarrowsProofOrderFile(bool upload,
                                                       std::shared_ptr<TarrowsOrderData> orderData,
                                                       QWidget *owner,
                                                       const ProofOrder *proofOrder,
                                                       std::unique_ptr<Order> order)
    : BuildTarrowsOrderFile(upload, std::move(orderData), owner, order.get())
    , m_labOrder(std::move(order))
    , m_proofOrder(proofOrder)
{
    // Without a proof order the list of names stays empty, and getOrganizedOrderData returns an
    // empty result.
    if (!proofOrder)
        return;
    // The group's list wins over the stored one. The names are copied here, so later changes to
    // the group do not reach a build that is already running.
    const std::shared_ptr<ImageGroup> &group = proofOrder->getOrderGroup();
    m_imageNames = group ? group->getImageList() : proofOrder->getOrderedImages();
}

BuildTarrowsProofOrderFile::~BuildTarrowsProofOrderFile() = default;

// Called through setTarrowsID, which thus asks for proof-order ids without a loop of its own.
IoResult<TarrowsUtils::UniqueIds> BuildTarrowsProofOrderFile::getTarrowsUniqueID(const QString &accountNumber)
{
    return TarrowsUtils::getTarrowsProofingUniqueID(accountNumber, &m_cancelled);
}

// Unlike the ordinary order file, the writer here returns an error text, which goes to the log and
// into the message to the person. Placing the file is the same for both kinds of order.
bool BuildTarrowsProofOrderFile::addOrderDataFile()
{
    const QString ini = iniFilePath();
    TarrowsProofIniFile writer(ini, m_proofOrder, m_tarrowsData, m_project);
    writer.setImageNames(m_imageNames);
    const IoStatus written = writer.buildINI();
    if (!written) {
        // Without its description the partner could not use the images: the build ends here.
        Console::log(QStringLiteral(" COULD NOT CLOSE TARROWS INI OUTPUT STREAM ") + written.errorMessage());
        // Removes whatever part of the INI was written, so that no incomplete order file is left
        // in the folder.
        FileUtils::deleteFile(ini);
        UiUtils::showMessageLater(
            m_mainWindow,
            QLatin1String("<html>There was a problem compiling the information of this order into the format "
                          "<p>of Tarrow's production system. Please report this problem to Orvella."
                          "<p>For reference, the error is :<p><p>")
                + written.errorMessage().toHtmlEscaped(),
            QStringLiteral("Error in order!"),
            UserDialogs::ERROR_MESSAGE);
        return false;
    }
    return placeOrderFile(ini);
}

// Groups the proof order's images by the import they came from. It first opens an empty group for
// each import of the project, then sorts the images in by time stamp, and at the end drops the
// groups that got none.
OrganizedOrderData BuildTarrowsProofOrderFile::getOrganizedOrderData()
{
    OrganizedOrderData organized;
    if (!m_proofOrder || !m_project)
        return organized;
    // Maps an import's time stamp to its position in the result. Positions are kept instead of
    // pointers because adding a group later may move the elements. If two imports share a time
    // stamp, the later one gets the images.
    QHash<qint64, std::size_t> groupOf;
    for (const std::shared_ptr<ImportInstance> &instance : m_project->getImportInstances()) {
        groupOf.insert(instance->getTimeStamp(), organized.size());
        organized.push_back({instance, {}});
    }
    // Images of imports the project does not know share one new record, as in any order.
    std::optional<std::size_t> unknownImports;
    const auto add = [&](const QString &name) {
        const std::shared_ptr<ImageData> image = m_project->getImageData(name);
        // A name the project no longer knows is passed over without stopping the order.
        if (!image)
            return;
        const auto found = groupOf.constFind(image->getImportInstanceTimeStamp());
        if (found != groupOf.constEnd()) {
            organized[*found].images.push_back(image);
            return;
        }
        // The record is made at the first such image and saved with the project at once; later
        // images with an unknown import join it, even if their time stamps differ from each other.
        if (!unknownImports) {
            auto instance = std::make_shared<ImportInstance>(image->getOriginalFile(), QDateTime::currentMSecsSinceEpoch());
            m_project->addImportInstance(instance);
            m_project->saveProject();
            unknownImports = organized.size();
            organized.push_back({instance, {}});
        }
        organized[*unknownImports].images.push_back(image);
    };
    for (const QString &name : m_imageNames)
        add(name);
    // The background image goes into the order only when an image was chosen as background, and it
    // passes through the same grouping as the others.
    if (m_proofOrder->getPoofBookBackgroundColor() == QLatin1String("Image"))
        add(m_proofOrder->getPoofBookBackgroundImage());
    // Must come after the last add, because removing groups shifts the positions stored in groupOf
    // and unknownImports.
    std::erase_if(organized, [](const ImportOrderImages &group) { return group.images.empty(); });
    return organized;
}

} // namespace orvella
