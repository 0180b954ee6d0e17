/*
 * Lets the user pick a replacement mat for one album side from a non-modal dialog that is kept and
 * reused while its album stays open. A request either re-points the existing dialog or builds a
 * new one; both ways end in the one-argument addMats, which empties and refills the two panels
 * from the catalogue and the favourites. A chosen layout id then goes through matDbClick to the
 * side. m_strip is the life sign shared by these methods: once it is null they show and change
 * nothing, and the dialog is waiting for deletion.
 */
#include "album/ui/ShowAllMats.h"

#include "album/AlbumCompany.h"
#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "album/ui/AlbumMatSelect.h"
#include "album/ui/ShowAllMatsMatDisplay.h"
#include "albumbuilder/AlbumMain.h"
#include "albumdesigner/AlbumStripView.h"
#include "base/AppState.h"
#include "base/NumberText.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/SystemPlatform.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "widgets/OvComboBox.h"
#include "widgets/SelectionLook.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <set>

namespace orvella {

namespace {

// A QPointer turns null by itself when the dialog is deleted, so the static never keeps a stale
// address, whoever deletes the dialog.
QPointer<ShowAllMats> &openBrowser()
{
    static QPointer<ShowAllMats> browser;
    return browser;
}

// An opening without an image is in the table with a null entry and is not counted: three openings
// with one image placed give 1.
int placedImages(const AlbumMatPage &side)
{
    int count = 0;
    for (const auto &[location, image] : side.getImageTable())
        if (image)
            ++count;
    return count;
}

QString numberItemText(int number, bool first)
{
    return QString::number(number) + (first ? QStringLiteral(" Image") : QStringLiteral(" Images"));
}

const QString &allNumbersText()
{
    static const QString text = QStringLiteral("All number of images");
    return text;
}

const QString &currentNumberText()
{
    static const QString text = QStringLiteral("Current number of images");
    return text;
}

} // namespace

void ShowAllMats::showFor(AlbumMain &builder, AlbumMatPage &side)
{
    BuildAlbum *album = builder.getBuildAlbum();
    // The strip view is required because its destruction is the signal that ends the browser, and
    // the side must belong to the album now in the builder.
    if (!album || !builder.getStripView() || side.getBuildAlbum() != album)
        return;
    const int numImages = placedImages(side);
    if (ShowAllMats *browser = getBrowser()) {
        if (browser->m_strip == album) {
            browser->addMats(numImages, side.getMatLayoutID(), side);
            return;
        }
        // A browser of another album is retired first. It loses its m_strip at once, so getBrowser
        // no longer returns it although its deletion comes later.
        browser->albumClosed();
    }
    openBrowser() = new ShowAllMats(builder, *album, side, numImages, side.getMatLayoutID());
}

ShowAllMats *ShowAllMats::getBrowser()
{
    ShowAllMats *browser = openBrowser().data();
    // A browser that has let go of its album still exists until the event loop deletes it, and
    // counts as none here.
    return browser && browser->m_strip ? browser : nullptr;
}

ShowAllMats::ShowAllMats(
    AlbumMain &builder, BuildAlbum &strip, AlbumMatPage &side, int numImages, const QString &layoutId)
    : QDialog(SystemPlatform::isMac() ? nullptr : builder.getDialogParent())
    , m_builder(builder)
    , m_strip(&strip)
    , m_albumSizeId(strip.getAlbumPreferences(QStringLiteral("AlbumSizeID")))
    , m_currentLayoutId(layoutId)
    , m_sideNumber(numImages == 0 ? ALL_NUMBERS : numImages)
{
    // The side comes as a reference, so its shared pointer is looked up in the strip to get a weak
    // one. If the strip does not list it, m_side stays empty and choosing a mat changes no side.
    for (const std::shared_ptr<AlbumMat> &page : strip.getMatList())
        if (page.get() == &side)
            m_side = std::dynamic_pointer_cast<AlbumMatPage>(page);
    setWindowTitle(QStringLiteral("Select Mat"));
    setModal(false);
    // The browser lives as long as the album's strip is shown.
    QObject::connect(builder.getStripView(), &QObject::destroyed, this, [this] { albumClosed(); });
    registerEscape();
    buildDialog();
    // The dialog is the timer's context object, so the refill is dropped if the dialog is deleted
    // within that second; m_strip covers an album closed but not yet deleted.
    if (!SystemPlatform::isMac())
        QTimer::singleShot(1000, this, [this] {
            if (m_strip)
                addMats(m_shownNumber);
        });
}

ShowAllMats::~ShowAllMats() = default;

// After the album has closed this falls back to the shared instance, so callers get a valid
// reference either way.
const AlbumCompany &ShowAllMats::getAlbumCompany() const
{
    return m_strip ? m_strip->getAlbumCompany() : AlbumCompany::getInstance();
}

QWidget *ShowAllMats::owner() const
{
    return SystemPlatform::isMac() ? nullptr : m_builder.getDialogParent();
}

void ShowAllMats::registerEscape()
{
    // The hot key closes the dialog, whose close only hides it.
    WidgetUtils::addEscCloseListener(this);
}

void ShowAllMats::placeOverMainWindow()
{
    const QWidget *mainWindow = AppState::getDialogParent();
    if (!mainWindow)
        return;
    // For a main window at 100,50 of 1200 by 800 the dialog goes to 100 + 600 - 275 = 425 and 50 +
    // 400 - 235 = 215.
    const QRect bounds = mainWindow->geometry();
    move(bounds.x() + bounds.width() / 2 - 275, bounds.y() + bounds.height() / 2 - 235);
}

// The order matters: the display must exist before its panels go into the scroll panes, and the
// signals are connected after the first tabs and items are in, since adding those changes the
// current index and would run handlers that use widgets not made yet.
void ShowAllMats::buildDialog()
{
    setFixedSize(475, 490);
    placeOverMainWindow();
    auto *layout = new TableLayout({10, 75, 10, 75, 10, 180, -1, 10}, {10, 35, 370, 5, 30, 10}, this);

    setupMatPane();
    m_allMatsPane = new QScrollArea;
    m_favoritesPane = new QScrollArea;
    const std::pair<QScrollArea *, MatDisplay::Panel *> panes[]
        = {{m_allMatsPane, m_display->getAllMatsPanel()}, {m_favoritesPane, m_display->getFavoritesPanel()}};
    for (const auto &[pane, panel] : panes) {
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The scroll area becomes the owner of the panel here, so m_display must not delete it.
        pane->setWidget(panel);
        Scrollable::attach(panel, *panel);
    }
    m_tabs = new QTabWidget;
    m_tabs->addTab(m_allMatsPane, QStringLiteral("All Mats"));
    m_tabs->addTab(m_favoritesPane, QStringLiteral("My Favorites"));
    layout->addWidget(m_tabs, QStringLiteral("1,2,6,2"));
    addTabPaneListener();
    addMats(m_sideNumber);

    auto *toolBar = new QToolBar;
    toolBar->setFloatable(false);
    toolBar->setMovable(false);
    toolBar->addWidget(new QLabel(QStringLiteral("Show mats that have : ")));
    auto *selector = new OvComboBox;
    m_selector = selector;
    m_selector->setMaximumSize(185, 30);
    selector->addItem(OvComboBox::makeItem(allNumbersText()));
    selector->addItem(OvComboBox::makeItem(currentNumberText()));
    // The set sorts the numbers and drops repeats: mats with 4, 1 and 4 openings add an item for 1
    // and then one for 4.
    std::set<int> numbers;
    const AlbumCompany::Table mats = getAlbumCompany().getAllModelSizeMats(m_albumSizeId);
    for (const AlbumCompany::Attributes &mat : mats) {
        // A mat without a whole NumImages is under "All number of images" only.
        const std::optional<int> number
            = NumberText::toInt(mat.value(QStringLiteral("NumImages")), NumberText::Whole::DigitsOnly);
        if (number && *number > 0)
            numbers.insert(*number);
    }
    for (const int number : numbers)
        selector->addItem(OvComboBox::makeItem(numberItemText(number, number == *numbers.begin())));
    // Set before the connection below, so choosing the first item does not fill the panels a
    // second time.
    m_shownNumber = m_sideNumber;
    selectCurrentNumberItem();
    QObject::connect(m_selector, &QComboBox::currentIndexChanged, this, [this](int index) {
        swapMats(m_selector->itemText(index));
    });
    toolBar->addWidget(m_selector);
    layout->addWidget(toolBar, QStringLiteral("1,1,6,1"));

    auto *select = new QPushButton(QStringLiteral("Select"));
    select->setToolTip(QStringLiteral("Select and replace using the mat above"));
    QObject::connect(select, &QPushButton::clicked, this, [this] { selectMat(); });
    layout->addWidget(select, QStringLiteral("1,4"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setToolTip(QStringLiteral("Cancel, and do not replace mat"));
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { cancelSelection(); });
    layout->addWidget(cancel, QStringLiteral("3,4"));
    m_favoritesButton = new QPushButton(QStringLiteral("Add to Favorites"));
    QObject::connect(m_favoritesButton, &QPushButton::clicked, this, [this] {
        if (m_favoritesTab)
            removeFromFavs();
        else
            addToFavs();
    });
    layout->addWidget(m_favoritesButton, QStringLiteral("5,4"));

    layout->activate();
    show();
}

void ShowAllMats::setupMatPane()
{
    // The dialog's scroll panes take the display's panels over.
    m_display = std::make_unique<MatDisplay>();
}

void ShowAllMats::addTabPaneListener()
{
    QObject::connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Index 1 is the favourites tab, the second one added. The flag also decides what the
        // shared favourites button does when clicked.
        m_favoritesTab = index == 1;
        m_favoritesButton->setText(m_favoritesTab ? QStringLiteral("Remove From Favorites")
                                                  : QStringLiteral("Add to Favorites"));
        addMats(m_shownNumber);
    });
}

void ShowAllMats::selectCurrentNumberItem()
{
    // Follows the order in which buildDialog adds the items: 0 is all numbers, 1 the side's own
    // number.
    m_selector->setCurrentIndex(m_sideNumber == ALL_NUMBERS ? 0 : 1);
}

void ShowAllMats::addMats(int numImages, const QString &layoutId, AlbumMatPage &side)
{
    if (!m_strip)
        return;
    // Changing the selector's index would call swapMats and fill the panels early. The guard holds
    // that back, and the explicit fill below also covers an index that does not change and so
    // sends no signal.
    m_selectorGuard = true;
    m_sideNumber = numImages == 0 ? ALL_NUMBERS : numImages;
    m_shownNumber = m_sideNumber;
    m_currentLayoutId = layoutId;
    // Cleared before the search, so that a side missing from the strip cannot leave the previous
    // side as the target.
    m_side.reset();
    for (const std::shared_ptr<AlbumMat> &page : m_strip->getMatList())
        if (page.get() == &side)
            m_side = std::dynamic_pointer_cast<AlbumMatPage>(page);
    selectCurrentNumberItem();
    m_selectorGuard = false;
    addMats(m_shownNumber);
    // The owner follows the designer: Qt moves the dialog with its content to the new owner.
    if (!SystemPlatform::isMac() && parentWidget() != owner()) {
        // Passing the window flags keeps this a separate window; without them it would become a
        // child inside the owner. Qt hides a widget whose parent changes, which is why show comes
        // afterwards.
        setParent(owner(), windowFlags());
        registerEscape();
        placeOverMainWindow();
    }
    show();
    raise();
    activateWindow();
}

void ShowAllMats::addMats(int number)
{
    m_display->removeAll();
    // removeAll has just destroyed the tile this pointed to. m_selectedLayoutId is a string of its
    // own and survives the refill.
    m_selectedTile = nullptr;
    if (!m_strip)
        return;
    const AlbumCompany &catalogue = getAlbumCompany();
    const AlbumCompany::Table mats
        = number == ALL_NUMBERS
              ? catalogue.getAllModelSizeMats(m_albumSizeId)
              : catalogue.getAllModelSizeMatsPerNumImages(m_albumSizeId, QString::number(number));
    const QSize album = m_strip->getAlbumDimension();
    // The tile keeps the album's proportions at a fixed height: an 800 by 600 album gives 75 * 800
    // / 600 = 100 by 75. A height of zero gives a square tile instead of a division by zero.
    const QSize singleTile(album.height() > 0 ? TILE_SIZE * album.width() / album.height() : TILE_SIZE,
                           TILE_SIZE);
    // As wide as two square tiles and the gap between them, whatever the album's proportions.
    const QSize panoramaTile(2 * TILE_SIZE + MatDisplay::GAP, TILE_SIZE);
    const QStringList &favorites = m_strip->getMatFavorites();
    MatDisplay::Panel *allMats = m_display->getAllMatsPanel();
    MatDisplay::Panel *favoritePanel = m_display->getFavoritesPanel();
    int allSingle = 0;
    int allPanoramas = 0;
    int favoriteSingle = 0;
    int favoritePanoramas = 0;

    // A favourite gets two separate tiles, one in each panel, because a panel owns its tiles. The
    // counts are kept per panel for the size calculation below.
    auto addTiles = [&](const QString &key, QSize tileSize, QSize scale, int &allCount, int &favoriteCount) {
        const AlbumMatLayout layout = m_strip->getMatLayout(key);
        const bool favorite = favorites.contains(key);
        if (favorite) {
            favoritePanel->addTile(
                std::make_unique<AlbumMatSelect>(*this, layout, key, tileSize, album, scale, false));
            ++favoriteCount;
        }
        allMats->addTile(
            std::make_unique<AlbumMatSelect>(*this, layout, key, tileSize, album, scale, favorite));
        ++allCount;
    };

    QStringList panoramas;
    // The catalogue's order drives the loop and mats merely filters it, so a mat missing from that
    // order is not shown.
    for (const QString &key : catalogue.getMatOrder()) {
        if (!mats.contains(key))
            continue;
        if (catalogue.getModelSizeMatAttribute(key, QStringLiteral("Pages")) == QLatin1String("2")) {
            panoramas.append(key);
            continue;
        }
        addTiles(key, singleTile, QSize(100, 100), allSingle, favoriteSingle);
    }
    // Two-page mats follow all the single ones, in reverse order: a catalogue order of A, P1, B,
    // P2 is shown as A, B, P2, P1.
    for (auto key = panoramas.crbegin(); key != panoramas.crend(); ++key)
        addTiles(*key, panoramaTile, QSize(50, 100), allPanoramas, favoritePanoramas);

    allMats->setPreferredSize(panelSize(allSingle, allPanoramas));
    favoritePanel->setPreferredSize(panelSize(favoriteSingle, favoritePanoramas));
    m_display->validate();
    m_display->repaint();
}

QSize ShowAllMats::panelSize(int singlePageTiles, int panoramaTiles) const
{
    const QSize album = m_strip ? m_strip->getAlbumDimension() : QSize(1, 1);
    const int tileWidth = album.height() > 0 ? TILE_SIZE * album.width() / album.height() : TILE_SIZE;
    // At least one tile a row, however wide the album.
    const int perRow = std::max(1, PANEL_WIDTH / (tileWidth + MatDisplay::GAP));
    // Both divisions round up. With 3 tiles a row, 7 singles and 3 panoramas give 3 + 2 + 1 = 6
    // rows; 7 % 3 is 1 and there are panoramas, so the second correction below makes it 5.
    int rows = (singlePageTiles + perRow - 1) / perRow + (panoramaTiles + 1) / 2 + 1;
    if (singlePageTiles % perRow == 3 && panoramaTiles % 2 == 1)
        --rows;
    if (singlePageTiles % perRow == 1 && panoramaTiles >= 1)
        --rows;
    return {PANEL_WIDTH, TILE_SIZE * rows + (rows + 1) * perRow};
}

void ShowAllMats::swapMats(const QString &selectorText)
{
    if (m_selectorGuard)
        return;
    if (selectorText == allNumbersText()) {
        m_shownNumber = ALL_NUMBERS;
    } else if (selectorText == currentNumberText()) {
        // m_sideNumber is left alone by the other choices, so this item leads back to the side's
        // own number after browsing.
        m_shownNumber = m_sideNumber;
    } else {
        // The item's text carries the number: "4 Images" is cut at the first space and gives 4.
        // Text without a number leaves the panels as they are.
        const std::optional<int> number
            = NumberText::toInt(selectorText.section(QLatin1Char(' '), 0, 0), NumberText::Whole::DigitsOnly);
        if (!number)
            return;
        m_shownNumber = *number;
    }
    addMats(m_shownNumber);
}

void ShowAllMats::showSelectedMat(AlbumMatSelect &tile)
{
    // The old tile is set back before the new one is marked, so one tile at most is highlighted
    // and clicking the same tile again keeps its mark.
    if (m_selectedTile)
        m_selectedTile->setBackground(Qt::black);
    m_selectedTile = &tile;
    m_selectedLayoutId = tile.getMatLayoutID();
    tile.setBackground(SelectionLook::background());
    m_display->repaint();
}

void ShowAllMats::selectMat()
{
    // Tests the id and not the tile, because a refill forgets the tile but keeps the id.
    if (m_selectedLayoutId.isNull()) {
        warn(QStringLiteral("Please choose a mat by clicking on it, and then press the Select button."),
             QStringLiteral("Choose Mat"));
        return;
    }
    matDbClick(m_selectedLayoutId);
}

void ShowAllMats::matDbClick(const QString &layoutId)
{
    if (!m_strip)
        return;
    BuildAlbum *strip = m_strip;
    strip->changeCursor(Qt::WaitCursor);
    // The dialog is hidden before the layout is applied, and its panels are emptied afterwards.
    // They stay empty until the next request for a side fills them again.
    hide();
    // A side that left the strip meanwhile takes no mat.
    if (const std::shared_ptr<AlbumMatPage> side = m_side.lock())
        side->resetMatLayout(strip->getMatLayout(layoutId), layoutId);
    m_display->removeAll();
    m_selectedTile = nullptr;
    strip->changeCursor(Qt::ArrowCursor);
}

void ShowAllMats::cancelSelection()
{
    hide();
}

void ShowAllMats::addToFavs()
{
    if (m_selectedLayoutId.isNull()) {
        warn(QStringLiteral(
                 "Please choose a mat by clicking on it, and then press the Add to Favorites button."),
             QStringLiteral("Click and Highlight Mat"));
        return;
    }
    // Keeps the list free of duplicates: adding a mat that is already a favourite neither saves
    // nor refills.
    if (!m_strip || m_strip->getMatFavorites().contains(m_selectedLayoutId))
        return;
    m_strip->getMatFavorites().append(m_selectedLayoutId);
    m_strip->saveMatFavorites();
    // The refill makes the new favourite appear in its panel and passes the flag to its tile under
    // all mats.
    addMats(m_shownNumber);
}

void ShowAllMats::removeFromFavs()
{
    if (m_selectedLayoutId.isNull()) {
        warn(QStringLiteral(
                 "Please choose a mat by clicking on it, and then press the Remove From Favorites button."),
             QStringLiteral("Click and Highlight Mat"));
        return;
    }
    if (!m_strip || !m_strip->getMatFavorites().contains(m_selectedLayoutId))
        return;
    // Removes each occurrence of the id, should the list hold it more than once.
    m_strip->getMatFavorites().removeAll(m_selectedLayoutId);
    m_strip->saveMatFavorites();
    addMats(m_shownNumber);
}

void ShowAllMats::warn(const QString &message, const QString &title) const
{
    UiUtils::showMessageAndWait(m_builder.getDialogParent(), message, title, UserDialogs::WARNING_MESSAGE);
}

void ShowAllMats::closeEvent(QCloseEvent *event)
{
    // Ignoring the event leaves the dialog alive with its state, ready to be shown for the next
    // side.
    event->ignore();
    hide();
}

// Does not call the base class, so Escape ends in a plain hide and QDialog sends no rejected or
// finished signal.
void ShowAllMats::reject()
{
    hide();
}

void ShowAllMats::albumClosed()
{
    // Cleared first, so that whatever still reaches the dialog before its deletion finds no album.
    // The deletion is deferred because this runs inside the strip view's destroyed signal or in
    // showFor; a second call does no harm.
    m_strip = nullptr;
    m_side.reset();
    m_selectedTile = nullptr;
    m_display->removeAll();
    hide();
    deleteLater();
}

} // namespace orvella
