/*
 * Fills an ImageProject in place, either as a new project or from the project.xml of an existing
 * folder, working through references to the project's parts taken at construction. Making a new
 * one settles name, id and lab in memory first, then makes the folder, and only then does the
 * steps that write into it. Opening parses project.xml, takes the folder lock, checks the record
 * and order files, and after that loads the lab, images, imports, groups, composites, packages and
 * orders in turn. A step that fails ends the opening at once and leaves the project partly filled,
 * so such a project must not be used.
 */
#include "project/ProjectMaking.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/NumberText.h"
#include "base/SaveFileLeftovers.h"
#include "base/TaskbarListener.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "project/CompositeFolderLeftovers.h"
#include "project/ImageProject.h"
#include "project/OrvellaHistory.h"
#include "project/ProjectFolderName.h"
#include "project/ProjectGroups.h"
#include "project/ProjectImports.h"
#include "project/ProjectLabBinding.h"
#include "project/ProjectLock.h"
#include "project/ProjectOrders.h"
#include "project/ProjectPreferences.h"
#include "project/ProjectRecords.h"
#include "project/group/TrashGroup.h"

#include <QDateTime>
#include <QDir>

#include <pugixml.hpp>

#include <optional>

namespace orvella {

namespace {

const QString ATTRIBUTE_FAILURE
    = QStringLiteral(" THERE WAS AN ERROR OPENING THE ATTRS OF THE PROJECT IN IMAGEPROJECT ");

// What project.xml's own elements hold; an element that is missing, or cannot be read (told on the
// console), leaves its field as it was.
struct ProjectAttributes
{
    QString projectName;
    QString projectId;
    QString labId;
    // Unset means that project.xml gave no readable value; open then skips the setter and the
    // project keeps the value it started with.
    std::optional<double> fileVersion;
    // Not optional: a missing element counts as false, and open assigns it in either case.
    bool createdWithNorlith = false;
    std::optional<int> numberOfOrders;
    std::optional<int> currentOrderNumber;
    std::optional<bool> checkResolution;
};

// Collects the values without touching the project, so open decides which of them to apply. A
// number that cannot be read is logged and does not end the opening.
ProjectAttributes readAttributes(const pugi::xml_document &document)
{
    const pugi::xml_node root = document.document_element();
    const auto value = [&root](const char *tag) {
        return XmlUtils::getNodeValue(root, QLatin1String(tag));
    };

    ProjectAttributes read;
    read.projectName = value("project-name");
    read.projectId = value("project-id");
    read.labId = value("lab-id");
    const QString version = value("project-file-version");
    // An empty version is passed over silently, while the two order numbers below are skipped only
    // when null: an empty text there goes to the number parser.
    if (!version.isEmpty()) {
        read.fileVersion = NumberText::toDouble(version);
        if (!read.fileVersion)
            Console::log(ATTRIBUTE_FAILURE + NumberText::forInputString(version));
    }
    // Upper and lower case count alike, so "true" and "True" both set the flag; other text, or
    // none, leaves it false.
    read.createdWithNorlith = value("pidnorlith").compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    const QString orders = value("number-of-orders");
    if (!orders.isNull()) {
        read.numberOfOrders = NumberText::toInt(orders, NumberText::Whole::BlanksAround);
        if (!read.numberOfOrders)
            Console::log(ATTRIBUTE_FAILURE + NumberText::forInputString(orders));
    }
    const QString current = value("current-order-number");
    if (!current.isNull()) {
        read.currentOrderNumber = NumberText::toInt(current, NumberText::Whole::BlanksAround);
        if (!read.currentOrderNumber)
            Console::log(ATTRIBUTE_FAILURE + NumberText::forInputString(current));
    }
    // Empty text leaves the option unset, so that it is not taken for a "no".
    const QString check = value("check-resolution");
    if (!check.isEmpty())
        read.checkResolution = NumberText::isTrue(check);
    return read;
}

// The failure of an opening that found record or order files it cannot read, each named; the
// person is told at once.
IoStatus reportUnreadableFiles(const QStringList &records, const QStringList &orders)
{
    // The same text goes into the message box and into the returned status, so both name the same
    // files.
    QString text;
    if (!records.isEmpty())
        text += QStringLiteral("These image records of the project could not be read:\n")
                + records.join(QLatin1Char('\n'));
    if (!orders.isEmpty()) {
        // The blank line stands only between the two parts; with order failures alone the text
        // starts at their heading.
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += QStringLiteral("There was an error loading your order: \n") + orders.join(QLatin1Char('\n'));
    }
    UiUtils::showMessageLater(
        nullptr, text, QStringLiteral("Unable to open project"), UserDialogs::ERROR_MESSAGE);
    return IoStatus::failure(text);
}

} // namespace

// The parts must already exist in the project and must not be replaced while this object lives,
// since references to them are kept. The preferences are not among them: create and open make
// those once the project folder is known.
ProjectMaking::ProjectMaking(ImageProject &project)
    : m_project(project)
    , m_saving(*project.m_saving)
    , m_records(*project.m_records)
    , m_imports(*project.m_imports)
    , m_orders(*project.m_orders)
    , m_groups(*project.m_groupRegistry)
    , m_labBinding(*project.m_labBinding)
{}

// ---- Creating ----------------------------------------------------------------------------------

bool ProjectMaking::create(const QString &name)
{
    m_project.setName(name);
    // A new project starts at the current version, so it does not take the conversion branch when
    // it is opened later.
    m_project.setProjectFileVersion(ImageProject::CURRENT_PROJECT_FILE_VERSION);
    // The id is the time of making in milliseconds since the Unix epoch, written as decimal
    // digits.
    m_project.m_projectId = QString::number(QDateTime::currentMSecsSinceEpoch());
    m_groups.createBuiltInGroups();

    // There may be no lab; the project is then made without a lab id or packages.
    m_project.setLab(AppState::getLab());
    if (const std::shared_ptr<OrvelLab> lab = m_project.getLab()) {
        m_labBinding.setLabID(lab->getLabID());
        // Packages that fail to load are only logged here, so the project is still made; in open
        // the same failure ends the opening.
        const IoStatus packages = m_project.loadPackages();
        if (!packages)
            Console::log(QStringLiteral(" COULD NOT LOAD THE PACKAGES ") + packages.errorMessage());
    }

    // The folder comes before the registry line, so a folder that cannot be made leaves no entry
    // behind. Only the project object has been changed by then.
    const QString folderName = ProjectFolderName::makeFreeFolder(QDateTime::currentDateTime());
    if (folderName.isNull())
        return false;
    // Set before the first order and the preferences are made, since both find their files through
    // the project folder.
    m_project.m_projectDir = QDir(DataHome::getProjectDirectory()).filePath(folderName);
    OrvellaHistory::addProject(
        m_project.getProjectName(), folderName, m_project.getLabID(), m_project.getProjectFileVersion());

    // The order count is still 0, so this makes "Order1", numbers it 1 and writes its file.
    m_project.addOrder();
    m_groups.loadGroups(nullptr);
    // The constructor looks for its file in the project folder at once; where there is none, the
    // defaults apply.
    m_project.m_preferences = std::make_unique<ProjectPreferences>(&m_project);
    m_labBinding.swapLabServicesWhenConverted();
    return true;
}

// ---- Opening -------------------------------------------------------------------------------------

IoStatus ProjectMaking::open(const QString &projectFolder, TaskbarListener *progress, bool &halted)
{
    m_project.m_projectDir = projectFolder;
    // Parsing only reads, so it can come before the lock: a project.xml that cannot be parsed ends
    // the opening without a lock being tried.
    IoResult<std::unique_ptr<pugi::xml_document>> parsed
        = XmlUtils::getDocument(DataHome::getProjectFile(projectFolder));
    if (!parsed)
        return parsed.status();
    // Nothing is written into the folder (records, proxies, group files, project.xml) before the
    // project holds its lock: a project open in another installation stays as it is.
    const ProjectLock::Attempt &lock = m_saving.lockFolder(projectFolder);
    // A null holder (lock taken) and an empty one (opening allowed without a lock) both pass this
    // test; only a real computer name stops the opening.
    if (!lock.holder.isEmpty())
        return IoStatus::failure(QStringLiteral("The project is in use on ") + lock.holder);
    // What a kill between a save's write and its rename left beside the project file, the lab
    // file and the records.
    for (const QString &folder : {projectFolder, QDir(projectFolder).filePath(QStringLiteral("ImageData"))})
        SaveFileLeftovers::removeIn(folder, {QStringLiteral(".xml"), QStringLiteral("lab")});
    // The groups folder's temporaries are told apart from groups as its files are read
    // (ProjectGroups::loadGroups).
    const pugi::xml_document &document = *parsed.value();
    // The built-in groups must exist before the current group is set to all images and before
    // trashed records are sorted in below.
    m_groups.createBuiltInGroups();
    if (progress)
        progress->initProgressBar();

    const ProjectAttributes attributes = readAttributes(document);
    m_project.setName(attributes.projectName);
    m_project.m_projectId = attributes.projectId;
    m_labBinding.setLabID(attributes.labId);
    if (attributes.fileVersion)
        m_project.setProjectFileVersion(*attributes.fileVersion);
    m_project.m_createdWithNorlith = attributes.createdWithNorlith;
    // The count must be set before the order files are checked or loaded, as both run from 1 to
    // it. Left at 0, no order file is read and loading makes a first order instead.
    if (attributes.numberOfOrders)
        m_orders.setNumberOfOrders(*attributes.numberOfOrders);
    if (attributes.currentOrderNumber)
        m_orders.setCurrentOrderNumber(*attributes.currentOrderNumber);
    if (attributes.checkResolution)
        m_project.setCheckResolution(*attributes.checkResolution);
    m_project.m_preferences = std::make_unique<ProjectPreferences>(&m_project);
    m_groups.setCurrentGroup(m_groups.allImages());

    // Every record and order file is read before anything of the project is written, so that an
    // opening that fails leaves the folder as it was, and its message names every file at fault.
    std::vector<std::shared_ptr<ImageData>> records;
    // Entries here stop the opening. Those in leftOutRecords do not by themselves: they are
    // reported once the opening has succeeded, or named along with the others when it fails.
    QStringList unreadableRecords;
    QStringList leftOutRecords;
    // An older project skips this and leaves records empty; its images come from the conversion
    // further down, which is handed the project.xml document.
    if (m_project.getProjectFileVersion() >= ImageProject::CURRENT_PROJECT_FILE_VERSION)
        unreadableRecords = m_records.readImageRecords(progress, records, leftOutRecords);
    // This only tests the files; the orders themselves are loaded near the end.
    const QStringList unreadableOrders = m_orders.unreadableOrderFiles();
    if (!unreadableRecords.isEmpty() || !unreadableOrders.isEmpty()) {
        // Notes that the person already gets a message about this failure, which the next call
        // raises.
        m_project.m_openingFailureShown = true;
        return reportUnreadableFiles(unreadableRecords + leftOutRecords, unreadableOrders);
    }

    if (!m_project.loadLabFile(progress)) {
        // Lets the caller tell a stop by the lab check from other failures, which leave the flag
        // alone.
        halted = true;
        return IoStatus::failure(QString::fromLatin1(ImageProject::HALT_OPEN_PROJECT_TEXT));
    }

    if (m_project.getProjectFileVersion() < ImageProject::CURRENT_PROJECT_FILE_VERSION) {
        const IoStatus converted = m_imports.convertLegacyImages(document, progress, leftOutRecords);
        if (!converted)
            return converted;
    } else {
        for (const auto &record : records) {
            m_project.addImage(record);
            // The trash state is taken once, before the record joins the trash group, and the same
            // value is used for the group and for the note on the written record.
            const bool trashed = record->isTrash();
            if (trashed)
                m_project.getTrash().addImageNoAlbumOrOrderChecks(record);
            m_records.noteRecordWritten(*record, trashed);
        }
    }
    // Done after either branch, when the images of both new and converted projects are in place.
    m_records.removeSideFileLeftovers();
    // A composite whose first save a kill cut short can never be opened: it goes, and the user
    // hears which.
    const QStringList lost = CompositeFolderLeftovers::removeIn(
        QDir(m_project.m_projectDir).filePath(QStringLiteral("Templates")), [this](const QString &id) {
            // The name is looked up among the project's images, so this must follow the adding of
            // the records. Without a record the name stays empty.
            const std::shared_ptr<ImageData> record = m_project.getImageData(id);
            return record ? record->getName() : QString();
        });
    // A lost composite is only a warning; the opening goes on.
    if (!lost.isEmpty())
        UiUtils::showMessageLater(nullptr,
                                  CompositeFolderLeftovers::lostText(lost),
                                  QStringLiteral("Composite Lost"),
                                  UserDialogs::WARNING_MESSAGE);

    const IoStatus imports = m_project.loadImportInstances(document.document_element());
    if (!imports)
        return imports;
    m_groups.loadGroups(progress);
    const IoStatus composites = m_project.loadComposites();
    if (!composites)
        return composites;
    // Without a lab there are no packages to load, and that is no failure.
    if (m_project.getLab()) {
        const IoStatus packages = m_project.loadPackages();
        if (!packages)
            return packages;
    }

    if (progress)
        progress->updateProgressText(QStringLiteral("Loading Order..."));
    // An earlier step may already have loaded the orders, for instance by looking one up by name.
    // Loading again would replace the Order objects and leave pointers to the earlier ones
    // dangling.
    if (!m_orders.getCurrentOrder()) {
        const IoStatus orders = m_orders.loadOrders();
        if (!orders) {
            UiUtils::showMessageLater(nullptr,
                                      orders.errorMessage(),
                                      QStringLiteral("Error Loading Order"),
                                      UserDialogs::ERROR_MESSAGE);
            return orders;
        }
    }

    // With neither reason present this step leaves project.xml unwritten, so opening an up-to-date
    // project does not save it here.
    if (m_labBinding.needsSave()
        || m_project.getProjectFileVersion() < ImageProject::CURRENT_PROJECT_FILE_VERSION)
        m_project.saveProject();
    m_labBinding.swapLabServicesWhenConverted();
    m_project.checkForNonGeneratedProxys();
    // Reached only by a successful opening, so the notice does not compete with a failure message.
    if (!leftOutRecords.isEmpty())
        ProjectRecords::reportLeftOutRecords(leftOutRecords);
    return IoStatus::success();
}

} // namespace orvella
