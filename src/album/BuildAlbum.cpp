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

QColor colourOf(const AlbumCompany::Attributes &record)
{
    auto channel = [&record](const char *name) {
        const std::optional<int> value
            = NumberText::toInt(record.value(QString::fromLatin1(name)), NumberText::Whole::BlanksAround);
        return value ? std::clamp(*value, 0, 255) : 0;
    };
    return QColor(channel("R"), channel("G"), channel("B"));
}

} // namespace

BuildAlbum::BuildAlbum(const QString &albumFolder)
    : m_withWindow(true)
    , m_catalogue(&AlbumCompany::getInstance())
{
    if (!albumFolder.isNull())
        openAlbumMats(albumFolder);
}

BuildAlbum::BuildAlbum(const Record &record, const QString &albumFolder, bool orderCheck)
    : m_record(record)
    , m_withWindow(orderCheck)
{
    if (orderCheck) {
        m_catalogue = &AlbumCompany::getInstance();
    } else {
        m_ownCatalogue = std::make_unique<AlbumCompany>();
        m_catalogue = m_ownCatalogue.get();
    }
    openExisting(albumFolder);
}

BuildAlbum::BuildAlbum(const Record &record)
    : m_record(record)
    , m_withWindow(true)
    , m_catalogue(&AlbumCompany::getInstance())
{
    createNew();
}

BuildAlbum::~BuildAlbum() = default;

// ---- Opening ---------------------------------------------------------------------------------

void BuildAlbum::reportUnopened()
{
    m_folderMissing = true;
    if (!m_withWindow)
        return;
    AlbumViews *views = AlbumViews::get();
    UiUtils::showMessageLater(views ? views->getDialogParent() : nullptr,
                              missingFolderText(),
                              QStringLiteral("Could not locate album files!"),
                              UserDialogs::ERROR_MESSAGE);
    if (views)
        views->closeAlbumFile();
}

bool BuildAlbum::recordIsUsable() const
{
    const QString albumId = m_record.value(QStringLiteral("AlbumID"));
    if (AlbumFiling::isAlbumId(albumId))
        return true;
    Console::log(QStringLiteral(" ALBUM RECORD WITHOUT A USABLE ALBUM ID ") + albumId);
    return false;
}

void BuildAlbum::openExisting(const QString &albumFolder)
{
    rememberProjectFolder();
    if (albumFolder.isEmpty() || !QFileInfo(albumFolder).isDir() || !recordIsUsable()) {
        reportUnopened();
        return;
    }
    // What a kill between a save's write and its rename left beside the pages. Only the album
    // builder writes pages, on this thread, so no save is under way.
    if (m_withWindow)
        SaveFileLeftovers::removeIn(albumFolder, {QStringLiteral(".ap"), QStringLiteral(".album")});
    const std::optional<int> orderNumber
        = NumberText::toInt(m_record.value(QStringLiteral("OrderNumber")), NumberText::Whole::BlanksAround);
    const ImageProject *project = getProject();
    if (m_withWindow && orderNumber && *orderNumber != -1 && project
        && *orderNumber != project->getCurrentOrderNumber()) {
        askOpenCorrectOrder(*orderNumber, albumFolder);
        return;
    }
    openAlbumMats(albumFolder);
}

void BuildAlbum::askOpenCorrectOrder(int orderNumber, const QString &albumFolder)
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
    if (!answer.ok() || answer.value().option != 1)
        return;
    ImageProject *project = getProject();
    const std::vector<Order *> orders = project ? project->getAllOrders() : std::vector<Order *>();
    if (orderNumber < 1 || orderNumber > static_cast<int>(orders.size())) {
        Console::log(QStringLiteral(" THE ALBUM'S ORDER IS NOT IN THE PROJECT ")
                     + QString::number(orderNumber));
        return;
    }
    Order *order = orders[static_cast<std::size_t>(orderNumber - 1)];
    if (views) {
        views->openOrder(*order);
        openAlbumMats(albumFolder);
        return;
    }
    project->setCurrentOrder(order);
    openAlbumMats(albumFolder);
    project->saveProject();
}

void BuildAlbum::createNew()
{
    rememberProjectFolder();
    if (!recordIsUsable() || m_projectFolder.isEmpty()) {
        reportUnopened();
        return;
    }
    QDir().mkpath(getAlbumFolder());
    AlbumFiling::saveSizeCorrelations(openLabSizeCorrelations(), getAlbumSizeCorrelationsFile());
    if (const std::optional<int> pages = NumberText::toInt(m_record.value(QStringLiteral("inital_num_pages")),
                                                           NumberText::Whole::BlanksAround))
        m_pageCount = *pages;
    if (!buildAlbumInit())
        return;
    addGenericMats(m_pageCount);
    insertCover();
    m_opened = true;
    redrawAllMats();
    saveAllPages();
    setMatDefaults();
}

void BuildAlbum::openAlbumMats(const QString &albumFolder)
{
    changeCursor(3);
    // A change of the pages that a kill interrupted is finished, or dropped, first; a strip
    // without a window writes nothing and reads the album as the change left it.
    if (m_withWindow) {
        if (const IoStatus recovered = AlbumPageJournal::recover(albumFolder); !recovered)
            Console::log(QStringLiteral(" THE ALBUM'S LAST PAGE CHANGE COULD NOT BE FINISHED ")
                         + recovered.errorMessage());
    }
    const QDir folder(albumFolder);
    std::map<int, QString> files; // number -> page file, ascending
    const QStringList names = folder.entryList(QDir::Files);
    for (const QString &name : names) {
        if (!name.endsWith(QLatin1String(".ap"), Qt::CaseInsensitive))
            continue;
        const std::optional<int> number = AlbumPageJournal::pageNumber(name);
        if (!number || files.count(*number)) {
            Console::log(QStringLiteral(" THERE WAS A PAGE WITH A NEGATIVE NUMBER !!!!!!!!!!!!! ") + name);
            continue;
        }
        files.emplace(*number, folder.filePath(name));
    }
    files = AlbumPageJournal::switchedPages(albumFolder, std::move(files));
    m_pageCount = static_cast<int>(files.size());
    if (!buildAlbumInit()) {
        changeCursor(0);
        return;
    }
    Pages pages;
    bool renumbered = false;
    for (auto file = files.begin(); file != files.end(); ++file) {
        const int position = static_cast<int>(pages.size()) + 1;
        renumbered = renumbered || file->first != position;
        m_readingPosition = position;
        const QMap<QString, QString> page = AlbumPageFile::openAlbumPage(file->second);
        const QString matId = page.value(QStringLiteral("MatID"));
        const AlbumMatLayout layout = getMatLayout(page.value(QStringLiteral("LayoutID")));
        if (page.contains(QStringLiteral("OppositePageID"))) {
            auto first = std::make_shared<AlbumMatPagePanorama>(
                this,
                matId,
                layout,
                m_thumbnailSize,
                QSize(m_thumbnailSize.width() / 2 + getOffsetDimension().width(),
                      getOffsetDimension().height()),
                m_albumSize,
                page,
                m_matColor,
                1);
            std::shared_ptr<AlbumMatPagePanorama> second = first->takeOwnedOppositePage();
            pages.append(first);
            if (second)
                pages.append(second);
            const auto next = std::next(file);
            if (next != files.end() && next->first == file->first + 1)
                file = next;
            continue;
        }
        pages.append(std::make_shared<AlbumMatPage>(
            this, matId, layout, m_thumbnailSize, getOffsetDimension(), m_albumSize, page, m_matColor));
    }
    m_readingPosition = -1;
    {
        const std::lock_guard<std::mutex> lock(m_pagesMutex);
        m_pages = pages;
    }
    m_pageCount = static_cast<int>(pages.size());
    insertCover();
    m_opened = true;
    redrawAllMats();
    changeCursor(0);
    if (m_withWindow && renumbered)
        closeNumberingGaps(files);
    setMatDefaults();
    resetMatList();
}

void BuildAlbum::closeNumberingGaps(const std::map<int, QString> &files)
{
    // The change writes every side under its index and removes the page files above the last.
    PageChange change(*this, false);
    saveAllPages();
    if (change.isOpen())
        return;
    // Without one the sides were written in place; a file left above the last would be read as
    // one more side.
    for (const auto &[number, path] : files)
        if (number > m_pageCount)
            FileUtils::deleteFile(path);
}

void BuildAlbum::rememberProjectFolder()
{
    if (const ImageProject *project = getProject())
        m_projectFolder = project->getProjectDir();
}

bool BuildAlbum::buildAlbumInit()
{
    setupStringOrderSizes();
    rememberProjectFolder();
    m_labSizes.clear();
    if (const std::shared_ptr<OrvelLab> lab = AppState::getLab())
        for (const std::shared_ptr<ImageSize> &size : lab->getAvailableSizes())
            m_labSizes.insert(size->getZeroPrecisionName(), size);
    m_unorderedImages = AlbumFiling::openUnorderedImages(getUnorderedImagesFile());
    m_sizeCorrelations = openLabSizeCorrelations();
    m_uncorrelatedOrders = AlbumFiling::openUncorrelatedOrders(getUnCorrelatedOrderFile());
    m_noOrderList = openNoOrderList();
    m_imagesInAlbum.clear();
    m_imagesInAlbum.reserve(10);
    loadCatalogue();
    if (!setAlbumDimension()) {
        reportUnopened();
        return false;
    }
    m_matFavorites = m_withWindow ? loadMatFavorites() : QStringList();
    const std::optional<int> maxPages
        = NumberText::toInt(m_catalogue->getModelSizeAttribute(sizeKey(), QStringLiteral("MaxPages")),
                            NumberText::Whole::BlanksAround);
    m_pageLimit = maxPages.value_or(DEFAULT_MAX_PAGES) - 1;
    if (m_pageCount == 0)
        m_pageCount = m_pageLimit;
    resetPreferredSize(m_pageCount + 1);
    setMatColor();
    m_cover = std::make_shared<AlbumMatCover>(
        QString(), AlbumMatLayout(), m_thumbnailSize, m_albumSize, getCoverColor(), getCoverTextColor());
    return true;
}

void BuildAlbum::loadCatalogue()
{
    MatInformation information(QString(), m_record.value(QStringLiteral("AlbumDirectory")), *m_catalogue);
    // Listing the company folders forgot the maker's own record; reading its file again brings back
    // its name under its id.
    const QString companyFile
        = m_catalogue->getCompanyFilePath(m_record.value(QStringLiteral("AlbumCompanyID")));
    if (!companyFile.isEmpty())
        (void)information.parseDocument(companyFile);
    if (!sizeKey().isEmpty())
        (void)information.load(sizeKey());
}

bool BuildAlbum::setAlbumDimension()
{
    const std::optional<double> width = NumberText::toDoubleWithinInt(
        m_catalogue->getModelSizeAttribute(sizeKey(), QStringLiteral("AlbumWidth")));
    const std::optional<double> height = NumberText::toDoubleWithinInt(
        m_catalogue->getModelSizeAttribute(sizeKey(), QStringLiteral("AlbumHeight")));
    if (!width || !height || *width <= 0 || *height <= 0) {
        Console::log(QStringLiteral(" ALBUM SIZE WITHOUT A WIDTH AND HEIGHT ") + sizeKey());
        return false;
    }
    m_albumSize = QSize(static_cast<int>(*width), static_cast<int>(*height));
    m_aspectRatio = *width >= *height ? QSizeF(1.0, *height / *width) : QSizeF(*width / *height, 1.0);
    m_thumbnailSize = QSize(static_cast<int>(THUMBNAIL_LONG_SIDE * m_aspectRatio.width()),
                            static_cast<int>(THUMBNAIL_LONG_SIDE * m_aspectRatio.height()));
    return true;
}

void BuildAlbum::setMatColor()
{
    m_matColor = Qt::black;
    const std::optional<AlbumCompany::Attributes> colour = AlbumCompany::findEntry(
        m_catalogue->getAllModelInsertColors(sizeKey()), m_record.value(QStringLiteral("InsertColorID")));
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

QColor BuildAlbum::getCoverColor() const
{
    const std::optional<AlbumCompany::Attributes> colour = AlbumCompany::findEntry(
        m_catalogue->getAllModelCoverColors(sizeKey()), m_record.value(QStringLiteral("CoverColorID")));
    return colour ? colourOf(*colour) : QColor(Qt::black);
}

QColor BuildAlbum::getCoverTextColor() const
{
    const std::optional<AlbumCompany::Attributes> colour
        = AlbumCompany::findEntry(m_catalogue->getAllModelCoverTextColors(sizeKey()),
                                  m_record.value(QStringLiteral("CoverImprintingColorID")));
    return colour ? colourOf(*colour) : QColor(Qt::white);
}

void BuildAlbum::insertCover()
{
    const std::lock_guard<std::mutex> lock(m_pagesMutex);
    m_pages.prepend(m_cover);
}

// ---- Access ----------------------------------------------------------------------------------

ImageProject *BuildAlbum::getProject() const
{
    return AppState::getProject();
}

Order *BuildAlbum::getOrder() const
{
    const ImageProject *project = getProject();
    return project ? project->getCurrentOrder() : nullptr;
}

QString BuildAlbum::sizeKey() const
{
    return m_record.value(QStringLiteral("AlbumSizeID"));
}

std::shared_ptr<AlbumMat> BuildAlbum::getAlbumPage(int index) const
{
    if (index < 0) {
        Console::log(QStringLiteral("BAD PAGE NUMBER: BuildAlbum.getAlbumPage()"));
        return nullptr;
    }
    const std::lock_guard<std::mutex> lock(m_pagesMutex);
    return index < m_pages.size() ? m_pages.at(index) : nullptr;
}

int BuildAlbum::getPagePosition(const AlbumMat *page) const
{
    const std::lock_guard<std::mutex> lock(m_pagesMutex);
    for (qsizetype i = 0; i < m_pages.size(); ++i)
        if (m_pages.at(i).get() == page)
            return static_cast<int>(i);
    return -1;
}

BuildAlbum::Pages BuildAlbum::getPages() const
{
    const std::lock_guard<std::mutex> lock(m_pagesMutex);
    return m_pages;
}

std::shared_ptr<AlbumMatPage> BuildAlbum::findMat(const QString &matId) const
{
    for (const std::shared_ptr<AlbumMat> &page : getPages())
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
    if (layoutId.isNull())
        return AlbumMatLayout();
    return AlbumMatLayout::fromCatalogue(*m_catalogue, layoutId);
}

QString BuildAlbum::getAlbumFolder() const
{
    const QString albumId = m_record.value(QStringLiteral("AlbumID"));
    if (m_projectFolder.isEmpty() || !AlbumFiling::isAlbumId(albumId))
        return QString();
    return m_projectFolder + QStringLiteral("/Albums/") + albumId;
}

QString BuildAlbum::getAlbumPageFile(int index) const
{
    if (index < 0) {
        Console::log(QStringLiteral("ERRROR NEG PAGE NUMBER"));
        return QString();
    }
    const QString folder = getAlbumFolder();
    if (folder.isNull())
        return QString();
    if (m_withWindow)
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
        index = m_readingPosition + (half && half->getSideNumber() == 2 ? 1 : 0);
    }
    if (index < 1)
        return QString();
    if (m_change && m_change->staging)
        return AlbumPageJournal::stagedPageFile(getAlbumFolder(), index);
    return getAlbumPageFile(index);
}

// ---- Display ---------------------------------------------------------------------------------

void BuildAlbum::setDisplay(Display *display)
{
    m_display = display;
}

void BuildAlbum::tellDisplay(std::function<void(Display &)> call)
{
    if (!m_withWindow)
        return;
    if (UiUtils::isGuiThread()) {
        if (m_display)
            call(*m_display);
        return;
    }
    // Queued: the strip may be gone by then, so the view is reached through what is current.
    std::weak_ptr<DisplayLink> link = m_displayLink;
    UiUtils::invokeLater([link, call] {
        if (const std::shared_ptr<DisplayLink> alive = link.lock(); alive && alive->album->m_display)
            call(*alive->album->m_display);
    });
}

bool BuildAlbum::showsLabels() const
{
    const QString setting = PreferencesFile::getPreference(QStringLiteral("info-above-album-pages"));
    return setting.isNull() || setting.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString BuildAlbum::getLabelText(const AlbumMat &page) const
{
    const auto *side = dynamic_cast<const AlbumMatPage *>(&page);
    return side ? side->getToolTipText() : QStringLiteral("");
}

QSize BuildAlbum::getPreferredSize(int entries) const
{
    const int width = THUMBNAIL_LONG_SIDE * THUMBNAILS_PER_ROW + 20;
    const int rows = (std::max(entries, 0) + THUMBNAILS_PER_ROW - 1) / THUMBNAILS_PER_ROW;
    const int rowHeight = showsLabels() ? 116 : THUMBNAIL_LONG_SIDE;
    return QSize(width, rowHeight * rows + STRIP_GAP * (rows - 1) + 2 * STRIP_GAP);
}

int BuildAlbum::getSideInset() const
{
    const int cells = THUMBNAILS_PER_ROW * m_thumbnailSize.width();
    return m_preferredSize.width() > cells + 1 ? (m_preferredSize.width() - cells - 10) / 2 : STRIP_GAP;
}

void BuildAlbum::redrawAllMats()
{
    const Pages pages = getPages();
    for (qsizetype i = 1; i < pages.size(); ++i)
        if (auto side = std::dynamic_pointer_cast<AlbumMatPage>(pages.at(i)))
            side->setMatIndex(static_cast<int>(i));
    tellDisplay([](Display &display) { display.pagesChanged(); });
}

void BuildAlbum::resetMatList()
{
    redrawAllMats();
    resetPreferredSize(static_cast<int>(getPages().size()));
}

void BuildAlbum::resetPreferredSize(int entries)
{
    m_preferredSize = getPreferredSize(entries);
    const QSize size = m_preferredSize;
    tellDisplay([size](Display &display) { display.preferredSizeChanged(size); });
}

void BuildAlbum::updateLabel(AlbumMatPage &side)
{
    const AlbumMat *page = &side;
    tellDisplay([page](Display &display) { display.labelChanged(page); });
}

void BuildAlbum::repaintPage(AlbumMatPage &side)
{
    const AlbumMat *page = &side;
    tellDisplay([page](Display &display) { display.pageChanged(page); });
    // A panorama half is painted with its other half: two updates, which Qt coalesces.
    if (const auto *half = dynamic_cast<const AlbumMatPagePanorama *>(&side);
        half && half->getOppositePage()) {
        const AlbumMat *other = half->getOppositePage();
        tellDisplay([other](Display &display) { display.pageChanged(other); });
    }
}

void BuildAlbum::repaintImageViews()
{
    // One repaint waits at a time: a side read with many images asks once per image.
    if (!m_withWindow || m_displayLink->repaintPending.exchange(true))
        return;
    std::weak_ptr<DisplayLink> link = m_displayLink;
    UiUtils::invokeLater([link] {
        if (const std::shared_ptr<DisplayLink> alive = link.lock())
            alive->repaintPending = false;
        if (AlbumViews *views = AlbumViews::get())
            views->repaintLightTable();
    });
}

void BuildAlbum::changeCursor(int cursorType)
{
    tellDisplay([cursorType](Display &display) { display.cursorChanged(cursorType); });
}

// ---- Default mats and favourites ------------------------------------------------------------

std::shared_ptr<const BuildAlbum::DefaultMats> BuildAlbum::getDefaultMats()
{
    if (m_defaultMats)
        return m_defaultMats;
    std::optional<QMap<int, QString>> matIds;
    if (m_withWindow)
        matIds = AlbumFiling::openDefaultMats(getDefaultMatsFile());
    if (!matIds)
        matIds = catalogueDefaultMats();
    setDefaultMats(matIds.value_or(QMap<int, QString>()));
    return m_defaultMats;
}

std::optional<QMap<int, QString>> BuildAlbum::catalogueDefaultMats() const
{
    std::optional<QMap<int, QString>> matIds = m_catalogue->getModelSizeDefaultMats(sizeKey());
    if (!matIds)
        return matIds;
    // The catalogue names a default mat by the mat's own ID within the size, while the sides are
    // laid out by catalogue key: without the size's key in front they would get no openings.
    for (QString &matId : *matIds) {
        const QString key = sizeKey() + QLatin1Char('_') + matId;
        if (getMatLayout(matId).isEmpty() && !getMatLayout(key).isEmpty())
            matId = key;
    }
    return matIds;
}

void BuildAlbum::setDefaultMats(const QMap<int, QString> &matIds)
{
    auto mats = std::make_shared<DefaultMats>();
    for (auto entry = matIds.cbegin(); entry != matIds.cend(); ++entry)
        mats->insert(entry.key(), DefaultMat{entry.value(), getMatLayout(entry.value())});
    m_defaultMats = std::move(mats);
}

void BuildAlbum::setMatDefaults()
{
    if (!m_withWindow)
        return;
    auto give = [this] {
        const std::shared_ptr<const DefaultMats> mats = getDefaultMats();
        const Pages pages = getPages();
        for (qsizetype i = 1; i < pages.size(); ++i)
            if (auto side = std::dynamic_pointer_cast<AlbumMatPage>(pages.at(i)))
                side->setDefaultMats(mats);
    };
    if (UiUtils::isGuiThread()) {
        give();
        return;
    }
    std::weak_ptr<DisplayLink> link = m_displayLink;
    UiUtils::invokeLater([link, give] {
        if (link.lock())
            give();
    });
}

QString BuildAlbum::getDefaultMatsFile() const
{
    return AlbumFiling::getDefaultMatsFile(m_record.value(QStringLiteral("AlbumDirectory")), sizeKey());
}

void BuildAlbum::showSetDefaultMats()
{
    if (AlbumViews *views = AlbumViews::get())
        views->showSetDefaultMats(*this);
}

QString BuildAlbum::getMatFavoritesFile() const
{
    return AlbumFiling::getMatFavoritesFile(m_record.value(QStringLiteral("AlbumDirectory")), sizeKey());
}

} // namespace orvella
