/*
 * Opens an existing album or creates one, and answers its sides' questions about files, layouts,
 * orders and default mats. Opening loads the orders and the catalogue, derives sizes, colours and
 * the cover, reads the page files in number order into sides, and then puts the cover in front.
 * Sides sit at positions from 1, which also name their page files. A strip made with order check
 * talks to the user and writes files; one made without it only reads, from a catalogue of its own.
 * If the album cannot be opened, the strip stays without pages.
 */
#include "album/BuildAlbum.h"

#include "album/AlbumFiling.h"
#include "album/AlbumMatCover.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumMatPagePanorama.h"
#include "album/AlbumPageFile.h"
#include "album/AlbumPageJournal.h"
#include "album/AlbumViews.h"
#include "album/MatInformation.h"
#include "base/AppState.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/NumberText.h"
#include "base/PathContainment.h"
#include "base/Question.h"
#include "base/SaveFileLeftovers.h"
#include "base/UiUtils.h"
#include "base/settings/PreferencesFile.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <map>

namespace orvella {

namespace {

const QString &missingFolderText()
{
    static const QString text = QStringLiteral(
        "<html>We could not locate the album files associated with <p>this album. Either the files have "
        "been moved or deleted. Please <p>try to restart this application and try again. If this problem "
        "<p>persists, please report the issue to Orvella.");
    return text;
}

// MaxPages when it is missing or no whole number.
constexpr int DEFAULT_MAX_PAGES = 25;

// Keys the catalogue's records of the album size, and with the album directory the default-mat and
// favourites files.
QString sizeKeyOf(const BuildAlbum::Record &record)
{
    return record.value(QStringLiteral("AlbumSizeID"));
}

// Checks just the album id; a missing or bad size is found later by setAlbumDimension.
bool recordIsUsable(const BuildAlbum::Record &record)
{
    const QString albumId = record.value(QStringLiteral("AlbumID"));
    if (AlbumFiling::isAlbumId(albumId))
        return true;
    Console::log(QStringLiteral(" ALBUM RECORD WITHOUT A USABLE ALBUM ID ") + albumId);
    return false;
}

// The album's files were not found: told with a window, and the album builder closes the album.
void reportUnopened(AlbumFolder &folder, bool withWindow)
{
    // Marked before the window test, so a strip without a window records the failure as well,
    // although nobody is told.
    folder.setFolderMissing();
    if (!withWindow)
        return;
    AlbumViews *views = AlbumViews::get();
    UiUtils::showMessageLater(views ? views->getDialogParent() : nullptr,
                              missingFolderText(),
                              QStringLiteral("Could not locate album files!"),
                              UserDialogs::ERROR_MESSAGE);
    if (views)
        views->closeAlbumFile();
}

// How the album's own order became the current one.
enum class OrderSwitch { None, ThroughViews, InProject };

// "Open Correct Order?": on yes, the album's order becomes the project's current one.
OrderSwitch switchToAlbumOrder(int orderNumber)
{
    AlbumViews *views = AlbumViews::get();
    const IoResult<UserDialogs::Answer> answer
        = Question(views ? views->getDialogParent() : nullptr,
                   QStringLiteral("Open Correct Order?"),
                   QStringLiteral("<html>This album was created when you were working on a different order. "
                                  "<p>To make sure orders do not get mixed up, you can only work on <p>this "
                                  "album when the correct order is open. Press Cancel to stop <p>opening "
                                  "this album, or Open Correct Order to open the correct order."))
              .kind(UserDialogs::WARNING_MESSAGE)
              .buttons({QStringLiteral("Cancel"), QStringLiteral("Open Correct Order")})
              .defaultButton(1)
              .ask();
    // A failed dialog and a press of Cancel both leave the current order alone, and the album is
    // then not opened.
    if (!answer.ok() || answer.value().option != 1)
        return OrderSwitch::None;
    ImageProject *project = AppState::getProject();
    const std::vector<Order *> orders = project ? project->getAllOrders() : std::vector<Order *>();
    // Order numbers count from 1, so number 3 is orders[2]. With no project the list is empty and
    // this test returns, which is why project needs no null check further down.
    if (orderNumber < 1 || orderNumber > static_cast<int>(orders.size())) {
        Console::log(QStringLiteral(" THE ALBUM'S ORDER IS NOT IN THE PROJECT ")
                     + QString::number(orderNumber));
        return OrderSwitch::None;
    }
    Order *order = orders[static_cast<std::size_t>(orderNumber - 1)];
    // The views save the project themselves as part of openOrder. Without views only the current
    // order changes here, and the different result tells the constructor to save once the pages
    // are read.
    if (views) {
        views->openOrder(*order);
        return OrderSwitch::ThroughViews;
    }
    project->setCurrentOrder(order);
    return OrderSwitch::InProject;
}

// Fills the catalogue in a fixed order: the company folders first, then the maker's own file, then
// the size. The results are not checked here; a size that ends up without usable dimensions stops
// the opening in setAlbumDimension.
void loadCatalogue(AlbumCompany &catalogue, const BuildAlbum::Record &record)
{
    MatInformation information(QString(), record.value(QStringLiteral("AlbumDirectory")), catalogue);
    // Listing the company folders forgot the maker's own record; reading its file again brings back
    // its name under its id.
    const QString companyFile = catalogue.getCompanyFilePath(record.value(QStringLiteral("AlbumCompanyID")));
    if (!companyFile.isEmpty())
        (void)information.parseDocument(companyFile);
    if (!sizeKeyOf(record).isEmpty())
        (void)information.load(sizeKeyOf(record));
}

// A channel that is missing or no whole number becomes 0, and others are clamped to 0 to 255: 300
// gives 255 and -5 gives 0. A record with none of the three is therefore black.
QColor colourOf(const AlbumCompany::Attributes &record)
{
    auto channel = [&record](const char *name) {
        const std::optional<int> value
            = NumberText::toInt(record.value(QString::fromLatin1(name)), NumberText::Whole::BlanksAround);
        return value ? std::clamp(*value, 0, 255) : 0;
    };
    return QColor(channel("R"), channel("G"), channel("B"));
}

// The catalogue's default mats of the size, by catalogue key.
std::optional<QMap<int, QString>> catalogueDefaultMats(const BuildAlbum &album, const AlbumCompany &catalogue)
{
    std::optional<QMap<int, QString>> matIds
        = catalogue.getModelSizeDefaultMats(sizeKeyOf(album.getAlbumPreferencesMap()));
    // No table at all is passed on as such; the caller turns it into an empty one.
    if (!matIds)
        return matIds;
    // The catalogue names a default mat by the mat's own ID within the size, while the sides are
    // laid out by catalogue key: without the size's key in front they would get no openings.
    for (QString &matId : *matIds) {
        const QString key = sizeKeyOf(album.getAlbumPreferencesMap()) + QLatin1Char('_') + matId;
        // The key is swapped in only when the bare id has no openings and the prefixed one has:
        // for size "S8" and mat "12", "12" becomes "S8_12". An id that already works as a
        // catalogue key stays unchanged.
        if (album.getMatLayout(matId).isEmpty() && !album.getMatLayout(key).isEmpty())
            matId = key;
    }
    return matIds;
}

} // namespace

BuildAlbum::BuildAlbum(const QString &albumFolder)
    : AlbumStrip(true)
    , m_catalogue(&AlbumCompany::getInstance())
{
    // A null folder leaves the strip empty, with no page read and no message.
    if (!albumFolder.isNull())
        openAlbumMats(albumFolder);
}

BuildAlbum::BuildAlbum(const Record &record, const QString &albumFolder, bool orderCheck)
    : AlbumStrip(orderCheck)
    , m_record(record)
{
    // Opening a strip loads data into its catalogue. A strip without order check may be read on a
    // worker thread, so it gets a private catalogue and does not change the shared one that the
    // windows use.
    if (orderCheck) {
        m_catalogue = &AlbumCompany::getInstance();
    } else {
        m_ownCatalogue = std::make_unique<AlbumCompany>();
        m_catalogue = m_ownCatalogue.get();
    }
    m_pages.folder().rememberProject(getProject());
    // Tested before anything in the folder is touched, so a wrong path or an unusable record leads
    // to no clean-up, order switch or page read.
    if (albumFolder.isEmpty() || !QFileInfo(albumFolder).isDir() || !recordIsUsable(m_record)) {
        reportUnopened(m_pages.folder(), isOrderCheck());
        return;
    }
    // What a kill between a save's write and its rename left beside the pages. Only the album
    // builder writes pages, on this thread, so no save is under way.
    if (isOrderCheck())
        SaveFileLeftovers::removeIn(albumFolder, {QStringLiteral(".ap"), QStringLiteral(".album")});
    const std::optional<int> orderNumber
        = NumberText::toInt(m_record.value(QStringLiteral("OrderNumber")), NumberText::Whole::BlanksAround);
    const ImageProject *project = getProject();
    // A number of -1 or one that cannot be read skips the question, as does a strip without order
    // check or without a project. The album then opens against whichever order is current.
    if (isOrderCheck() && orderNumber && *orderNumber != -1 && project
        && *orderNumber != project->getCurrentOrderNumber()) {
        const OrderSwitch switched = switchToAlbumOrder(*orderNumber);
        // The switch has to be complete before this call: opening loads the strip's orders and
        // creates sides that look up the current order. When the user declines, the strip stays
        // without pages.
        if (switched != OrderSwitch::None)
            openAlbumMats(albumFolder);
        // Saved after the pages are read, because without views no one else has saved the new
        // current order.
        if (switched == OrderSwitch::InProject)
            getProject()->saveProject();
        return;
    }
    openAlbumMats(albumFolder);
}

// Creates an album from a record alone: its folder, size correlations, generic sides and page
// files.
BuildAlbum::BuildAlbum(const Record &record)
    : AlbumStrip(true)
    , m_record(record)
    , m_catalogue(&AlbumCompany::getInstance())
{
    m_pages.folder().rememberProject(getProject());
    if (!recordIsUsable(m_record) || m_pages.folder().getProjectFolder().isEmpty()) {
        reportUnopened(m_pages.folder(), isOrderCheck());
        return;
    }
    // The folder must exist before the size correlations are written, and later the pages.
    QDir().mkpath(m_pages.folder().getAlbumFolder());
    AlbumFiling::saveSizeCorrelations(openLabSizeCorrelations(), getAlbumSizeCorrelationsFile());
    // Set before buildAlbumInit, which sizes the strip from it. A count of 0 makes buildAlbumInit
    // take the page limit instead.
    if (const std::optional<int> pages = NumberText::toInt(m_record.value(QStringLiteral("inital_num_pages")),
                                                           NumberText::Whole::BlanksAround))
        m_pages.setPageCount(*pages);
    // A failure has been reported by then; returning here leaves the album without pages and not
    // marked as opened.
    if (!buildAlbumInit())
        return;
    // The sides come first and the cover is then put in front, which moves them to positions from
    // 1. A page file takes its name from that position, so saving must wait until the cover is in.
    addGenericMats(m_pages.getPageCount());
    m_pages.insertCover();
    m_pages.setOpened();
    redrawAllMats();
    saveAllPages();
    setMatDefaults();
}

// ---- Opening ---------------------------------------------------------------------------------

void BuildAlbum::openAlbumMats(const QString &albumFolder)
{
    // Shows the wait cursor; every way out of this method has to set it back to 0.
    changeCursor(3);
    // A change of the pages that a kill interrupted is finished, or dropped, first; a strip
    // without a window writes nothing and reads the album as the change left it.
    if (isOrderCheck()) {
        if (const IoStatus recovered = AlbumPageJournal::recover(albumFolder); !recovered)
            Console::log(QStringLiteral(" THE ALBUM'S LAST PAGE CHANGE COULD NOT BE FINISHED ")
                         + recovered.errorMessage());
    }
    const QDir folder(albumFolder);
    // Sorted by number rather than by name, since as text "10.ap" comes before "2.ap".
    std::map<int, QString> files; // number -> page file, ascending
    const QStringList names = folder.entryList(QDir::Files);
    for (const QString &name : names) {
        if (!name.endsWith(QLatin1String(".ap"), Qt::CaseInsensitive))
            continue;
        const std::optional<int> number = AlbumPageJournal::pageNumber(name);
        // A name without a usable number is skipped, and so is a second name that yields a number
        // already taken: the first one listed is kept.
        if (!number || files.count(*number)) {
            Console::log(QStringLiteral(" THERE WAS A PAGE WITH A NEGATIVE NUMBER !!!!!!!!!!!!! ") + name);
            continue;
        }
        files.emplace(*number, folder.filePath(name));
    }
    // Done for both kinds of strip, because one without order check has skipped the recovery above
    // and must still see the pages of an interrupted change.
    files = AlbumPageJournal::switchedPages(albumFolder, std::move(files));
    // A first count, one per file, that buildAlbumInit needs for the strip's size; it is set again
    // once the sides are made.
    m_pages.setPageCount(static_cast<int>(files.size()));
    if (!buildAlbumInit()) {
        changeCursor(0);
        return;
    }
    Pages pages;
    bool renumbered = false;
    for (auto file = files.begin(); file != files.end(); ++file) {
        // The position follows from the sides read so far, not from the file's number. With files
        // 1, 2 and 4 the last is read for position 3, and the difference marks the album for
        // renumbering.
        const int position = static_cast<int>(pages.size()) + 1;
        renumbered = renumbered || file->first != position;
        // Set before the side is made: a side that writes itself while being read is not in the
        // list yet, and getAlbumPageFile falls back on this value.
        m_readingPosition = position;
        const QMap<QString, QString> page = AlbumPageFile::openAlbumPage(file->second);
        const QString matId = page.value(QStringLiteral("MatID"));
        const AlbumMatLayout layout = getMatLayout(page.value(QStringLiteral("LayoutID")));
        // The presence of this key, whatever its value, marks the first half of a panorama. One
        // page record builds both halves, and the horizontal offset grows by half a thumbnail's
        // width.
        if (page.contains(QStringLiteral("OppositePageID"))) {
            auto first = std::make_shared<AlbumMatPagePanorama>(
                this,
                matId,
                layout,
                display().getThumbnailSize(),
                QSize(display().getThumbnailSize().width() / 2 + OFFSET_DIMENSION.width(),
                      OFFSET_DIMENSION.height()),
                m_albumSize,
                page,
                m_matColor,
                1);
            // The first half creates its partner and hands it over here, so that the page list
            // owns both. They must stand next to each other, first half first.
            std::shared_ptr<AlbumMatPagePanorama> second = first->takeOwnedOppositePage();
            pages.append(first);
            if (second)
                pages.append(second);
            const auto next = std::next(file);
            // The following number is the second half's own file, already covered by the pair, so
            // the loop steps over it. After a gap, as with 3 and then 5, the next file is a page
            // of its own and is read.
            if (next != files.end() && next->first == file->first + 1)
                file = next;
            continue;
        }
        pages.append(std::make_shared<AlbumMatPage>(this,
                                                    matId,
                                                    layout,
                                                    display().getThumbnailSize(),
                                                    OFFSET_DIMENSION,
                                                    m_albumSize,
                                                    page,
                                                    m_matColor));
    }
    // From here on a side's file is found by its place in the list alone; a value left behind
    // would give a side outside the list a wrong file.
    m_readingPosition = -1;
    m_pages.setPages(pages);
    // The number of sides can differ from the number of files, for instance when a panorama's
    // second file is absent.
    m_pages.setPageCount(static_cast<int>(pages.size()));
    m_pages.insertCover();
    m_pages.setOpened();
    redrawAllMats();
    changeCursor(0);
    // Waits until the sides are in the list at their final positions. A strip without order check
    // leaves the gaps on disk, since it must not write.
    if (isOrderCheck() && renumbered)
        m_changes.closeNumberingGaps(files);
    setMatDefaults();
    resetMatList();
}

// Prepares what both ways of opening share, before a side is made. The order matters: the
// catalogue supplies the dimensions, these give the thumbnail size, and the cover needs both. The
// page count must be set by the caller beforehand.
bool BuildAlbum::buildAlbumInit()
{
    m_pages.folder().rememberProject(getProject());
    m_orders.load();
    loadCatalogue(*m_catalogue, m_record);
    // Without a width and height no side can be laid out, so the opening ends here and the user is
    // told.
    if (!setAlbumDimension()) {
        reportUnopened(m_pages.folder(), isOrderCheck());
        return false;
    }
    m_matFavorites = isOrderCheck() ? loadMatFavorites() : QStringList();
    const std::optional<int> maxPages = NumberText::toInt(
        m_catalogue->getModelSizeAttribute(sizeKeyOf(m_record), QStringLiteral("MaxPages")),
        NumberText::Whole::BlanksAround);
    // The limit is one below the catalogue's figure: a MaxPages of 30 gives 29, and the default of
    // 25 gives 24.
    m_pages.setPageLimit(maxPages.value_or(DEFAULT_MAX_PAGES) - 1);
    if (m_pages.getPageCount() == 0)
        m_pages.setPageCount(m_pages.getPageLimit());
    // One entry more than the pages, for the cover, which is not in the list yet.
    resetPreferredSize(m_pages.getPageCount() + 1);
    setMatColor();
    m_pages.setCover(std::make_shared<AlbumMatCover>(QString(),
                                                     AlbumMatLayout(),
                                                     display().getThumbnailSize(),
                                                     m_albumSize,
                                                     getCoverColor(),
                                                     getCoverTextColor()));
    return true;
}

// Reads the album's size and derives the aspect ratio and the thumbnail size. On failure it
// changes none of them.
bool BuildAlbum::setAlbumDimension()
{
    const std::optional<double> width = NumberText::toDoubleWithinInt(
        m_catalogue->getModelSizeAttribute(sizeKeyOf(m_record), QStringLiteral("AlbumWidth")));
    const std::optional<double> height = NumberText::toDoubleWithinInt(
        m_catalogue->getModelSizeAttribute(sizeKeyOf(m_record), QStringLiteral("AlbumHeight")));
    if (!width || !height || *width <= 0 || *height <= 0) {
        Console::log(QStringLiteral(" ALBUM SIZE WITHOUT A WIDTH AND HEIGHT ") + sizeKeyOf(m_record));
        return false;
    }
    // The fraction is cut off here, so 8.5 becomes 8, while the ratio below still uses the full
    // figures.
    m_albumSize = QSize(static_cast<int>(*width), static_cast<int>(*height));
    // The longer side becomes 1.0, so a thumbnail never exceeds the long-side constant. An album
    // 10 wide and 5 high gives 1.0 by 0.5 and, with a long side of 105, a thumbnail of 105 by 52.
    m_aspectRatio = *width >= *height ? QSizeF(1.0, *height / *width) : QSizeF(*width / *height, 1.0);
    display().setThumbnailSize(QSize(static_cast<int>(THUMBNAIL_LONG_SIDE * m_aspectRatio.width()),
                                     static_cast<int>(THUMBNAIL_LONG_SIDE * m_aspectRatio.height())));
    return true;
}

void BuildAlbum::setMatColor()
{
    // Black is both the starting value and the result for a missing entry or an id not listed
    // below. Ids are compared in lower case, so "Ivory" counts as "ivory".
    m_matColor = Qt::black;
    const std::optional<AlbumCompany::Attributes> colour
        = AlbumCompany::findEntry(m_catalogue->getAllModelInsertColors(sizeKeyOf(m_record)),
                                  m_record.value(QStringLiteral("InsertColorID")));
    if (!colour)
        return;
    const QString id = colour->value(QStringLiteral("ID")).toLower();
    if (id == QLatin1String("white") || id == QLatin1String("ivory"))
        m_matColor = Qt::white;
    else if (id == QLatin1String("brown"))
        m_matColor = QColor(128, 64, 0);
    else if (id == QLatin1String("gray"))
        m_matColor = Qt::gray;
}

// Black when the catalogue has no entry for the record's colour; paired with the white default of
// the cover text, the cover stays readable.
QColor BuildAlbum::getCoverColor() const
{
    const std::optional<AlbumCompany::Attributes> colour
        = AlbumCompany::findEntry(m_catalogue->getAllModelCoverColors(sizeKeyOf(m_record)),
                                  m_record.value(QStringLiteral("CoverColorID")));
    return colour ? colourOf(*colour) : QColor(Qt::black);
}

QColor BuildAlbum::getCoverTextColor() const
{
    const std::optional<AlbumCompany::Attributes> colour
        = AlbumCompany::findEntry(m_catalogue->getAllModelCoverTextColors(sizeKeyOf(m_record)),
                                  m_record.value(QStringLiteral("CoverImprintingColorID")));
    return colour ? colourOf(*colour) : QColor(Qt::white);
}

// ---- Access ----------------------------------------------------------------------------------

Order *BuildAlbum::getOrder() const
{
    // Looked up on each call, so the answer follows a change of the project's current order; null
    // without a project or a current order.
    const ImageProject *project = getProject();
    return project ? project->getCurrentOrder() : nullptr;
}

std::shared_ptr<AlbumMat> BuildAlbum::getAlbumPage(int index) const
{
    // Position 0 belongs to the cover, so only negative numbers are turned away here.
    if (index < 0) {
        Console::log(QStringLiteral("BAD PAGE NUMBER: BuildAlbum.getAlbumPage()"));
        return nullptr;
    }
    return m_pages.at(index);
}

int BuildAlbum::getPagePosition(const AlbumMat *page) const
{
    return m_pages.positionOf(page);
}

// Searches the sides in the list, so a side still being read is not found. The cast passes over
// entries that are no AlbumMatPage; the first match wins.
std::shared_ptr<AlbumMatPage> BuildAlbum::findMat(const QString &matId) const
{
    for (const std::shared_ptr<AlbumMat> &page : getMatList())
        if (auto side = std::dynamic_pointer_cast<AlbumMatPage>(page); side && side->getMatID() == matId)
            return side;
    return nullptr;
}

QString BuildAlbum::getAlbumPreferences(const QString &key) const
{
    return m_record.value(key);
}

AlbumMatLayout BuildAlbum::getMatLayout(const QString &layoutId) const
{
    // A page record without a layout id arrives here as a null string and gets a layout without
    // openings.
    if (layoutId.isNull())
        return AlbumMatLayout();
    return AlbumMatLayout::fromCatalogue(*m_catalogue, layoutId);
}

// Builds the name from the number alone: 3 gives "3.ap" in the album folder. It does not check
// that such a page exists, and returns null for a negative number or without a folder.
QString BuildAlbum::getAlbumPageFile(int index) const
{
    if (index < 0) {
        Console::log(QStringLiteral("ERRROR NEG PAGE NUMBER"));
        return QString();
    }
    const QString folder = m_pages.folder().getAlbumFolder();
    if (folder.isNull())
        return QString();
    // A strip without order check must not write, so it does not create the folder either.
    if (isOrderCheck())
        QDir().mkpath(folder);
    return folder + QLatin1Char('/') + QString::number(index) + QStringLiteral(".ap");
}

QString BuildAlbum::getAlbumPageFile(const AlbumMatPage &side) const
{
    int index = getPagePosition(&side);
    // A side that rewrites itself while it is being read is not in the list yet: it takes the
    // position it is read for (a panorama's second half the one after its first).
    if (index < 1 && m_readingPosition > 0) {
        const auto *half = dynamic_cast<const AlbumMatPagePanorama *>(&side);
        // When a panorama is read for position 5, its first half gets 5 and its second half 6.
        index = m_readingPosition + (half && half->getSideNumber() == 2 ? 1 : 0);
    }
    if (index < 1)
        return QString();
    // While a page change is being staged, sides write to the staged names, so the current page
    // files stay intact until the change is carried out.
    if (m_changes.isStaging())
        return AlbumPageJournal::stagedPageFile(m_pages.folder().getAlbumFolder(), index);
    return getAlbumPageFile(index);
}

// ---- Display ---------------------------------------------------------------------------------

void BuildAlbum::redrawAllMats()
{
    // Starts at 1 to skip the cover. The indexes are renewed before the display is told, so a
    // window laying out its cells finds them up to date.
    const Pages pages = getMatList();
    for (qsizetype i = 1; i < pages.size(); ++i)
        if (auto side = std::dynamic_pointer_cast<AlbumMatPage>(pages.at(i)))
            side->setMatIndex(static_cast<int>(i));
    display().tell([](Display &display) { display.pagesChanged(); });
}

// For a change in the number of pages: the list's size already includes the cover, so nothing is
// added to it.
void BuildAlbum::resetMatList()
{
    redrawAllMats();
    resetPreferredSize(static_cast<int>(getMatList().size()));
}

void BuildAlbum::resetPreferredSize(int entries)
{
    display().resetPreferredSize(entries);
}

void BuildAlbum::updateLabel(AlbumMatPage &side)
{
    const AlbumMat *page = &side;
    display().tell([page](Display &display) { display.labelChanged(page); });
}

void BuildAlbum::changeCursor(int cursorType)
{
    display().tell([cursorType](Display &display) { display.cursorChanged(cursorType); });
}

// ---- Default mats and favourites ------------------------------------------------------------

std::shared_ptr<const BuildAlbum::DefaultMats> BuildAlbum::getDefaultMats()
{
    // Built once and then shared; setDefaultMats is what replaces it.
    if (m_defaultMats)
        return m_defaultMats;
    std::optional<QMap<int, QString>> matIds;
    // The user's saved choice goes before the catalogue's own. A strip without order check skips
    // that file and takes the catalogue's table.
    if (isOrderCheck())
        matIds = AlbumFiling::openDefaultMats(getDefaultMatsFile());
    if (!matIds)
        matIds = catalogueDefaultMats(*this, *m_catalogue);
    // An empty table is stored as well, so a size without default mats is not looked up again on
    // every call.
    setDefaultMats(matIds.value_or(QMap<int, QString>()));
    return m_defaultMats;
}

// Builds a new map instead of changing the current one, because sides share it as constant data.
// Sides that were given the earlier map keep it until setMatDefaults hands out this one.
void BuildAlbum::setDefaultMats(const QMap<int, QString> &matIds)
{
    auto mats = std::make_shared<DefaultMats>();
    for (auto entry = matIds.cbegin(); entry != matIds.cend(); ++entry)
        mats->insert(entry.key(), DefaultMat{entry.value(), getMatLayout(entry.value())});
    m_defaultMats = std::move(mats);
}

void BuildAlbum::setMatDefaults()
{
    if (!isOrderCheck())
        return;
    // Fetches the mats and the page list when it runs, not when it is queued, so sides added
    // meanwhile are served too. Holding this is sound because onGuiThread drops a queued call once
    // the strip has gone.
    auto give = [this] {
        const std::shared_ptr<const DefaultMats> mats = getDefaultMats();
        const Pages pages = getMatList();
        for (qsizetype i = 1; i < pages.size(); ++i)
            if (auto side = std::dynamic_pointer_cast<AlbumMatPage>(pages.at(i)))
                side->setDefaultMats(mats);
    };
    display().onGuiThread(give);
}

// The album's id plays no part in the name, so albums of the same directory and size share one
// choice of default mats.
QString BuildAlbum::getDefaultMatsFile() const
{
    return AlbumFiling::getDefaultMatsFile(m_record.value(QStringLiteral("AlbumDirectory")),
                                           sizeKeyOf(m_record));
}

void BuildAlbum::showSetDefaultMats()
{
    if (AlbumViews *views = AlbumViews::get())
        views->showSetDefaultMats(*this);
}

// Found by directory and size like the default mats, so favourites are shared between albums of
// one size.
QString BuildAlbum::getMatFavoritesFile() const
{
    return AlbumFiling::getMatFavoritesFile(m_record.value(QStringLiteral("AlbumDirectory")),
                                            sizeKeyOf(m_record));
}

} // namespace orvella
