/*
 * Binds an opening project to a lab and derives from that lab the packages and print sizes the
 * project can offer. loadLabFile prefers the lab already current in the program over the one of
 * the stored id and passes either through checkLabID, which may convert the project, warn of a
 * mismatch or halt the opening. A conversion only marks the swap of the composites' services,
 * which swapLabServicesWhenConverted carries out later, when the project's images can be read. The
 * package list is shared: loadPackages fills it from the package files, and getAvailablePrintSizes
 * adds packages it meets in the catalogue.
 */
#include "project/ProjectLabBinding.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/Question.h"
#include "base/TaskbarListener.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "lab/PhotographerLabPrefs.h"
#include "lab/PriceList.h"
#include "lab/ProductGroup.h"
#include "project/ConversionLabChooser.h"
#include "project/ImageProject.h"
#include "project/OrvellaHistory.h"
#include "project/ProjectPreferences.h"
#include "project/group/ImageGroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>

namespace orvella {

namespace {

// Together with the id "1", this stored lab id lets checkLabID convert a project; a project with
// another id keeps it and can only get the mismatch warning.
const QString PRODUCTION_LAB_ID = QStringLiteral("997421");
const QString BLACK_AND_WHITE_SERVICE = QStringLiteral("BW4829563827");
const QString SEPIA_SERVICE = QStringLiteral("SEP7721937435");

// Asks on the GUI thread and waits; -1 when the question could not be shown.
int ask(const QString &title, const QString &text, int messageKind, const QStringList &buttons, int initial)
{
    // The answer is the index of the chosen button. Callers compare it with the one index that
    // lets them go on, so a question that is closed or cannot be shown counts as a refusal.
    const IoResult<UserDialogs::Answer> answer
        = Question(nullptr, title, text).kind(messageKind).buttons(buttons).defaultButton(initial).ask();
    if (!answer) {
        Console::log(QStringLiteral(" COULD NOT ASK ") + title + QStringLiteral(": ")
                     + answer.errorMessage());
        return UserDialogs::CLOSED_OPTION;
    }
    return answer.value().option;
}

// Walks the tree depth first and visits an element before its descendants, so nested matches are
// found too. The node passed in is not visited itself. The visitor may change attributes, but
// removing the visited node would break the walk, which goes on into that node and its siblings.
void forEachElement(pugi::xml_node node, const char *name, const std::function<void(pugi::xml_node)> &visit)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), name) == 0)
            visit(child);
        forEachElement(child, name, visit);
    }
}

// One switch for the whole program, created on first use. It is atomic, so it can be read on an
// opening thread while another thread sets it.
std::atomic<bool> &showMismatchSwitch()
{
    static std::atomic<bool> show = true;
    return show;
}

} // namespace

ProjectLabBinding::ProjectLabBinding(ImageProject &project)
    : m_project(project)
{}

ProjectLabBinding::~ProjectLabBinding() = default;

void ProjectLabBinding::setShowMismatchLabError(bool show)
{
    showMismatchSwitch() = show;
}

bool ProjectLabBinding::getShowMismatchLabError()
{
    return showMismatchSwitch();
}

// ---- Binding -----------------------------------------------------------------------------------

void ProjectLabBinding::setLab(std::shared_ptr<OrvelLab> lab)
{
    // The lab is stored by copy first, because the next call moves the parameter away. A null lab
    // is passed on in the same way and leaves the project unbound.
    m_lab = lab;
    makeLabCurrent(std::move(lab));
}

bool ProjectLabBinding::loadLabFile(TaskbarListener *progress)
{
    // The program's current lab wins over the project's stored id; the id is looked up only when
    // no lab is current. With a current lab the id still matters, since checkLabID compares the
    // two.
    setLab(AppState::getLab());
    if (m_lab) {
        if (!checkLabID())
            return false;
        m_lab->resetAvailableSizesIDMap(&m_project);
        return true;
    }
    if (progress) {
        progress->configProgressTick(1);
        progress->updateProgressTick(0);
        progress->updateBriefingText(QStringLiteral("Loading Lab Information..."));
    }
    // The list of all labs is read only while the map is empty, so later openings use the entries
    // already there.
    if (OrvelLab::getAllLabsMap().isEmpty())
        OrvelLab::loadLabList();
    if (const std::shared_ptr<OrvelLab> lab = OrvelLab::getLabInfo(m_labId)) {
        setLab(lab);
        lab->resetAvailableSizesIDMap(&m_project);
    }
    if (progress)
        progress->updateProgressTick(1);
    // Runs even when no lab was found, because a conversion can still bind one through the
    // chooser. That is why m_lab is tested again only after this call.
    if (!checkLabID())
        return false;
    if (!m_lab) {
        // The project keeps its lab id and saves it; orders need the catalogue, so the user hears
        // of it once.
        UiUtils::showMessageLater(
            nullptr,
            QStringLiteral("<html>The lab catalogue of this project (lab id ") + m_labId.toHtmlEscaped()
                + QStringLiteral(") is not installed.<p>The project opens without its lab: "
                                 "print sizes, packages and prices are not available<p>"
                                 "until that lab's catalogue is installed."),
            QStringLiteral("Lab Not Installed"),
            UserDialogs::WARNING_MESSAGE);
    }
    return true;
}

// Answers whether the opening may go on, and has two separate outcomes. A conversion replaces the
// stored id with the bound lab's; a mismatch only warns and leaves the stored id as it is, so
// getLabID can then differ from the id of getLab.
bool ProjectLabBinding::checkLabID()
{
    // Both conditions must hold: the project's origin and one of the two ids. Once the new id is
    // saved, the next opening skips this branch, unless the chosen lab itself has one of these
    // ids.
    if (m_project.getWasCreatedWithNorlith()
        && (m_labId == PRODUCTION_LAB_ID || m_labId == QLatin1String("1"))) {
        const QString title
            = QStringLiteral("This Norlith Project Is About To Be Linked to")
              + (m_lab ? QStringLiteral(": ") + m_lab->getLabName() : QStringLiteral(" a Lab"));
        const QString text = QStringLiteral("<html>Please Note: This project was created in Ambrelo. If you "
                                            "wish to open<p>the project in ")
                             + QLatin1String(AppState::PROGRAM_NAME)
                             + QStringLiteral(", the project will permanently be linked to your current<p>")
                             + QStringLiteral("lab, ")
                             + (m_lab ? m_lab->getLabName().toHtmlEscaped()
                                      : QStringLiteral("which you will select in the next step"))
                             + QStringLiteral(". The project will still be accessible in Ambrelo<p>")
                             + QStringLiteral(", but in PHOV it will only open with the aforementioned lab "
                                              "from here on. If you would like<p>")
                             + QStringLiteral("to continue with this, and plan on sending any and all future "
                                              "orders from this project to this<p>")
                             + QStringLiteral("lab, click Continue below, otherwise please click Cancel.<p>");
        // Cancel is the default button. Since only index 0 goes on, Cancel (1) and a closed dialog
        // (-1) both halt the opening before anything in the project has changed.
        const int answer = ask(title,
                               text,
                               UserDialogs::WARNING_MESSAGE,
                               {QStringLiteral("Continue"), QStringLiteral("Cancel")},
                               1);
        if (answer != 0)
            return false;
        if (!m_lab) {
            // The photographer picks the lab; the chooser makes it the main window's lab.
            ConversionLabChooser::choose(m_project.getProjectName());
            m_lab = AppState::getLab();
            if (!m_lab)
                return false;
        }
        // From here the conversion is settled: the new id is taken over, the project is marked for
        // saving, and the history is told the new id under the name of the project folder.
        m_labId = m_lab->getLabID();
        m_needsSave = true;
        OrvellaHistory::changeProjectLabID(QFileInfo(m_project.getProjectDir()).fileName(), m_labId);
        // The lab's catalogue is copied into the project folder. A failure to fetch or write it is
        // only logged, and the conversion goes on without the copy.
        IoResult<std::shared_ptr<pugi::xml_document>> catalogue = OrvelLab::getXMLDoc(m_labId);
        IoStatus written = catalogue.status();
        if (catalogue)
            written = XmlDocumentWriter::write(
                *catalogue.value(),
                QDir(m_project.getProjectDir()).filePath(QStringLiteral("norlithlab.xml")));
        if (!written)
            Console::log(QStringLiteral("ERROR: Exception caught when saving new Norlith catalog file:")
                         + written.errorMessage());
        // The services are not swapped here, only requested, because the swap goes through the
        // project's image list.
        m_swapLabServices = true;
        return true;
    }
    // An empty stored id means there is nothing to compare, so no warning appears. With a stored
    // id "12" and a bound lab "15" the user is warned, but the message is shown later and the
    // opening continues.
    if (m_lab && getShowMismatchLabError() && !m_labId.isEmpty() && m_labId != m_lab->getLabID()) {
        UiUtils::showMessageLater(
            nullptr,
            QStringLiteral(
                "<html>Please Note: This project appears to have been created with a different <p>lab's "
                "software. Continuing to use this project may cause data corruption <p>resulting in errors "
                "from your lab. It is highly recommended that you <p>close this project and recreate it "
                "under this lab's software."),
            QStringLiteral("Project and lab mismatch"),
            UserDialogs::WARNING_MESSAGE);
    }
    return true;
}

// Call this after the images are filed: with an empty image list the swap finds nothing, yet the
// request is cleared all the same. Clearing it makes a second call do nothing.
void ProjectLabBinding::swapLabServicesWhenConverted()
{
    if (!m_swapLabServices)
        return;
    swapLabServices();
    m_swapLabServices = false;
}

void ProjectLabBinding::swapLabServices()
{
    if (!m_lab)
        return;
    // Only composites carry a document with services; other images are passed over, as are
    // composites whose document cannot be read.
    for (const auto &image : m_project.getList()) {
        if (!image->isCompositeImage())
            continue;
        IoResult<std::shared_ptr<pugi::xml_document>> document = image->getCompositeDoc();
        if (!document || !document.value())
            continue;
        bool changed = false;
        forEachElement(*document.value(), "CropService", [&](pugi::xml_node service) {
            const QString id = QString::fromUtf8(service.attribute("id").value());
            // A service whose id is neither constant gets a null replacement and stays as it is.
            // The same happens when the bound lab answers a null id. An id equal to
            // BLACK_AND_WHITE_SERVICE, for example, becomes the lab's getBlackAndWhiteID.
            const QString replacement = id == BLACK_AND_WHITE_SERVICE ? m_lab->getBlackAndWhiteID()
                                        : id == SEPIA_SERVICE         ? m_lab->getSepiaID()
                                                                      : QString();
            if (replacement.isNull())
                return;
            service.attribute("id").set_value(replacement.toUtf8().constData());
            changed = true;
        });
        // Untouched documents are not written back. A changed one is written over its composite
        // file, and a failure is logged without stopping the remaining images.
        if (!changed)
            continue;
        IoResult<QString> file = image->getCompositeFile();
        IoStatus written = file.status();
        if (file && !file.value().isNull())
            written = XmlDocumentWriter::write(*document.value(), file.value());
        if (!written)
            Console::log(QStringLiteral("ERROR: Unable to save photographer lab prefs file.")
                         + written.errorMessage());
    }
}

// ---- Packages ----------------------------------------------------------------------------------

void ProjectLabBinding::addPackage(const std::shared_ptr<Package> &package)
{
    if (!package)
        return;
    // An equal package is replaced in its place, so the list keeps its order and holds no equal
    // pair through this method; a new one goes to the end.
    for (auto &held : m_packages) {
        if (held->equals(*package)) {
            held = package;
            return;
        }
    }
    m_packages.push_back(package);
}

// Searches from the end, so when two packages that are not equal share an id, the one added later
// is found.
std::shared_ptr<Package> ProjectLabBinding::getPackage(const QString &id) const
{
    for (auto package = m_packages.rbegin(); package != m_packages.rend(); ++package) {
        if ((*package)->getID() == id)
            return *package;
    }
    return nullptr;
}

// Rebuilds the list from the package folder, file by file in name order. Without a lab the list
// ends empty and the call succeeds. On failure the packages loaded up to that point stay in the
// list.
IoStatus ProjectLabBinding::loadPackages()
{
    clearPackages();
    if (!m_lab)
        return IoStatus::success();
    const QDir folder(Package::getPackageDirectory());
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files, QDir::Name)) {
        IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file.filePath());
        if (!document) {
            Console::log(QStringLiteral(" COULD NOT READ THE PACKAGE FILE ") + document.errorMessage());
            const QString text
                = QStringLiteral("<html>") + QLatin1String(AppState::PROGRAM_NAME)
                  + QStringLiteral(" has detected a missing or corrupt package<br>")
                  + QStringLiteral(
                      "that is associated with an order in this project. In order to open this project,<br>")
                  + QStringLiteral("you must delete this package, which will remove all orders for this "
                                   "product. To do this,<br>")
                  + QStringLiteral("please press the 'Delete Package' button below.");
            // The file could not be parsed, so its lab is unknown and the question comes up for a
            // broken file of any lab. Only "Delete Package" (1) goes on to the next file, even if
            // the deletion fails; Cancel or a closed dialog returns the read error.
            const int answer = ask(QStringLiteral("Remove Package?"),
                                   text,
                                   UserDialogs::WARNING_MESSAGE,
                                   {QStringLiteral("Cancel"), QStringLiteral("Delete Package")},
                                   0);
            if (answer == 1) {
                if (!QFile::remove(file.filePath()))
                    Console::log(QStringLiteral(" COULD NOT DELETE THE PACKAGE FILE ") + file.filePath());
                continue;
            }
            return document.status();
        }
        const pugi::xml_node root = document.value()->document_element();
        const QString labId = XmlUtils::toQString(root.child("lab-id").child_value());
        // Packages of other labs share the folder and are left alone.
        if (labId != m_lab->getLabID())
            continue;
        // A file that parses but yields no package fails the loading at once, without a question,
        // and the failure names the file.
        IoResult<std::shared_ptr<Package>> package = Package::loadPackage(root, *m_lab);
        if (!package)
            return IoStatus::failure(file.filePath(), package.errorMessage());
        // The first of several equal files wins here, whereas addPackage alone would let the later
        // one replace it.
        const bool known = std::any_of(m_packages.begin(), m_packages.end(), [&package](const auto &held) {
            return held->equals(*package.value());
        });
        if (known)
            continue;
        addPackage(package.value());
        m_lab->addPackageToSizeList(package.value());
    }
    return IoStatus::success();
}

// ---- Print sizes -------------------------------------------------------------------------------

std::vector<std::shared_ptr<ImageSize>> ProjectLabBinding::getAvailablePrintSizes(bool offeredOnly,
                                                                                  const ProductGroup &group)
{
    if (!m_lab)
        return {};
    // Chooses the price list in steps: the project's own id, else the photographer's default for
    // this lab. Without preferences the default is used and nothing is stored in the project.
    ProjectPreferences *preferences = m_project.getProjectPreferences();
    QString listId = preferences ? preferences->getPriceListID() : QString();
    bool store = false;
    if (listId.isEmpty()) {
        listId = PhotographerLabPrefs::getDefaultPriceListID(*m_lab);
        store = true;
    }
    PriceList::loadPriceLists(m_lab);
    std::shared_ptr<PriceList> list = PriceList::getPriceList(m_lab, listId);
    if (!list) {
        // The id names no list of this lab. An existing list stands in for it, and the project's
        // stored id is then left unchanged unless it was empty. Only when the lab has no lists is
        // one created from its catalogue, made the default and stored in the project.
        if (PriceList::hasPriceLists(m_lab)) {
            list = PriceList::getPriceList(m_lab);
        } else {
            list = PriceList::createPriceList(m_lab->getAvailableSizes(), m_lab, &m_project);
            if (list) {
                PhotographerLabPrefs::setDefaultPriceListID(*m_lab, list->getListID());
                if (!PhotographerLabPrefs::savePhotographerLabPrefs(*m_lab))
                    Console::log(QStringLiteral("ERROR: Unable to save photographer lab prefs file."));
            }
            store = true;
        }
    }
    if (store && list && preferences) {
        preferences->setPriceListID(list->getListID());
        preferences->savePreferences();
    }
    // Prices of another lab must not reach the sizes below, so a missing list or one of a
    // different lab gives an empty result.
    if (!list || !list->getLab() || list->getLab()->getLabID() != m_lab->getLabID()) {
        Console::errorLog(QStringLiteral("SHOULD NEVER HAPPEN: ImageProject getAvailableSizes"));
        return {};
    }

    const bool allProducts = group.getDescription() == QLatin1String(ProductGroup::ALL_PRODUCTS);
    std::vector<std::shared_ptr<ImageSize>> sizes;
    for (const std::shared_ptr<ImageSize> &size : m_lab->getAvailableSizes()) {
        // Catalogue packages are only recorded in m_packages here, so that getPackage can find
        // them. They are offered from the price list further down, which keeps them from appearing
        // twice.
        if (const auto package = std::dynamic_pointer_cast<Package>(size)) {
            const bool known = std::any_of(m_packages.begin(),
                                           m_packages.end(),
                                           [&package](const auto &held) { return held->equals(*package); });
            if (!known)
                m_packages.push_back(package);
            continue;
        }
        if (!allProducts && size->getProductGroup() != group.getDescription())
            continue;
        // Packages in the price list are passed over, so that one with the same id is not taken
        // for the size's entry.
        const auto entry = std::find_if(
            list->getSizes().begin(), list->getSizes().end(), [&size](const auto &candidate) {
                return !std::dynamic_pointer_cast<Package>(candidate) && candidate->getID() == size->getID();
            });
        // A size missing from the price list is offered at its catalogue price, while one with a
        // hidden entry is dropped whatever offeredOnly says.
        if (entry == list->getSizes().end()) {
            sizes.push_back(size);
            continue;
        }
        if (!(*entry)->isVisible())
            continue;
        // The price is set on a copy, because the catalogue's size is shared. With a catalogue
        // price of 8.00 and a list price of 12.50, the project offers 12.50 and the catalogue
        // keeps 8.00.
        auto priced = std::make_shared<ImageSize>(*size);
        priced->setPrice((*entry)->getPrice());
        sizes.push_back(priced);
    }
    // Packages follow the sizes and are not filtered by product group. Hidden ones are left out
    // only when offeredOnly is set.
    for (const std::shared_ptr<ImageSize> &entry : list->getSizes()) {
        if (!std::dynamic_pointer_cast<Package>(entry))
            continue;
        if (offeredOnly && !entry->isVisible())
            continue;
        sizes.push_back(entry);
    }
    return sizes;
}

} // namespace orvella
