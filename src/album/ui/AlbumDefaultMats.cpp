/*
 * A modal dialog in which the user picks one default mat for each number of images. Choices
 * collect in m_defaults, a copy of the album's table, and reach the album when they are saved. A
 * change of number goes through swapMats, which rebuilds the tiles and then brings back the choice
 * kept for that number. A pick goes through showSelectedMat, which records it, marks the tile and
 * refreshes the preview. m_selected points at a tile owned elsewhere, so it has to be cleared
 * before tiles are replaced.
 */
#include "album/ui/AlbumDefaultMats.h"

#include "album/AlbumFiling.h"
#include "album/BuildAlbum.h"
#include "album/ui/AlbumDefaultMatsPane.h"
#include "album/ui/AlbumMatDefaultMats.h"
#include "albumbuilder/AlbumMain.h"
#include "base/settings/SystemPlatform.h"
#include "framework/TableLayout.h"
#include "widgets/OvComboBox.h"
#include "widgets/SelectionLook.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <set>

namespace orvella {

namespace {

const QString kNoMats
    = QStringLiteral("<html>There are no mats available for the selected <p>number of images</p></html>");

} // namespace

// exec returns when the dialog is closed, so the dialog can live on the stack and the album
// reference stays good for its whole life.
void AlbumDefaultMats::open(AlbumMain &builder, BuildAlbum &album)
{
    AlbumDefaultMats dialog(builder.getDialogParent(), album);
    dialog.exec();
}

AlbumDefaultMats::AlbumDefaultMats(QWidget *owner, BuildAlbum &album)
    : QDialog(owner)
    , m_album(album)
    , m_catalogue(album.getAlbumCompany())
    , m_sizeId(album.getAlbumPreferences(QStringLiteral("AlbumSizeID")))
    , m_sizeMats(m_catalogue.getAllModelSizeMats(m_sizeId))
{
    // Only the mat ids are taken over. An album without stored defaults starts with an empty
    // table.
    if (const std::shared_ptr<const BuildAlbum::DefaultMats> stored = album.getDefaultMats())
        for (auto entry = stored->cbegin(); entry != stored->cend(); ++entry)
            m_defaults.insert(entry.key(), entry->matId);
    setObjectName(QStringLiteral("AlbumDefaultMats"));
    setWindowTitle(QStringLiteral("Choose Default Mats"));
    setModal(true);
    resize(WIDTH, HEIGHT);
    if (owner) {
        const QRect main = owner->window()->frameGeometry();
        // Places the dialog by fixed offsets from the middle of the owner's window: a window at
        // 100, 50 of 1000 by 800 gives 325, 215.
        move(main.x() + main.width() / 2 - 275, main.y() + main.height() / 2 - 235);
    }
    // Has to come before swapMats, which uses the selector, the labels and both panes that are
    // created here.
    buildDisplay();
    swapMats(1);
}

AlbumDefaultMats::~AlbumDefaultMats() = default;

void AlbumDefaultMats::buildDisplay()
{
    auto *layout = new TableLayout({10, 225, 15, PANE_WIDTH, 10}, {65, 435, 10}, this);
    const QString company = m_catalogue.getCompanyAttribute(
        m_album.getAlbumPreferences(QStringLiteral("AlbumCompanyID")), QStringLiteral("CompanyName"));
    const QString design = m_catalogue.getModelAttribute(
        m_album.getAlbumPreferences(QStringLiteral("AlbumDesignID")), QStringLiteral("AlbumName"));
    const QString size
        = m_catalogue.getModelSizeDescriptionAttribute(m_sizeId, QStringLiteral("SizeDescription"));
    // The label shows rich text, so the catalogue's names are escaped; a "&" or "<" in one would
    // otherwise be read as markup.
    auto *heading = new QLabel(QStringLiteral("<html><font size=4><b>Default mats for : ")
                                   + company.toHtmlEscaped() + QStringLiteral("- ") + design.toHtmlEscaped()
                                   + QStringLiteral(", ") + size.toHtmlEscaped(),
                               this);
    heading->setObjectName(QStringLiteral("heading"));
    layout->addWidget(heading, QStringLiteral("1,0,3,0"));
    layout->addWidget(buildControlPane(), QStringLiteral("1,1"));

    m_matPane = new AlbumDefaultMatsPane;
    m_matPane->setObjectName(QStringLiteral("mat-pane"));
    m_matPane->setMessage(kNoMats);
    m_scroll = new QScrollArea(this);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_matPane);
    layout->addWidget(m_scroll, QStringLiteral("3,1"));
}

QWidget *AlbumDefaultMats::buildControlPane()
{
    auto *pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("control-pane"));
    auto *layout = new TableLayout(
        {5, 70, 45, 30, 35, 35, 5}, {5, 5, 25, 25, PREVIEW + 10, 5, TableLayout::FILL, 25, 25}, pane);
    const bool mac = SystemPlatform::isMac();
    layout->addWidget(
        new QLabel(mac ? QStringLiteral("Number Of Images:") : QStringLiteral("   Number Of Images:"), pane),
        QStringLiteral("1,2,3,2"));

    // The numbers the size's mats hold; a mat whose count is no whole number belongs to none.
    std::set<int> numbers;
    for (const AlbumCompany::Attributes &mat : std::as_const(m_sizeMats)) {
        const QString text = mat.value(QStringLiteral("NumImages"));
        bool whole = false;
        const int number = text.toInt(&whole);
        // The text must be exactly what the number prints as, because addMats asks the catalogue
        // with that form. "02" reads as 2 but is left out, since "2" differs from it. The set
        // sorts the numbers and drops duplicates.
        if (whole && number > 0 && QString::number(number) == text)
            numbers.insert(number);
    }
    m_selector = new OvComboBox(pane);
    m_selector->setObjectName(QStringLiteral("number-selector"));
    for (const int number : numbers)
        m_selector->addItem(QString::number(number), number);
    // activated is sent for a choice by the user and not for setCurrentIndex, so updateControlPane
    // can move the selector without starting another swap.
    connect(m_selector, &QComboBox::activated, this, [this](int index) {
        swapMats(m_selector->itemData(index).toInt());
    });
    layout->addWidget(m_selector, QStringLiteral("4,2,5,2"));

    m_matIdLabel = new QLabel(pane);
    m_matIdLabel->setObjectName(QStringLiteral("mat-id"));
    layout->addWidget(m_matIdLabel, QStringLiteral("1,3,5,3"));
    m_prompt = new QLabel(QStringLiteral("   Select a mat from the right."), pane);
    m_prompt->setObjectName(QStringLiteral("prompt"));
    layout->addWidget(m_prompt, QStringLiteral("1,4,5,4,f,t"));
    m_preview = new AlbumDefaultMatsPane(pane);
    m_preview->setObjectName(QStringLiteral("preview"));
    // Shares its cell with the prompt; updateControlPane shows one of the two, depending on
    // whether a mat is selected.
    layout->addWidget(m_preview, QStringLiteral("1,4,5,4"));

    auto *buttons = new QWidget(pane);
    auto *buttonLayout = new TableLayout({5, 95, 15, 100, 5}, {TableLayout::FILL}, buttons);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), buttons);
    // One line, as "Cancel" beside it: broken onto two it stood taller than its neighbour.
    auto *save = new QPushButton(QStringLiteral("Save and Close"), buttons);
    // With autoDefault on, Cancel would take the Enter key while it has the focus; this way Enter
    // stays with the save button.
    cancel->setAutoDefault(false);
    save->setAutoDefault(false);
    save->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &AlbumDefaultMats::cancelSelection);
    connect(save, &QPushButton::clicked, this, &AlbumDefaultMats::saveSelection);
    buttonLayout->addWidget(cancel, QStringLiteral("1,0"));
    buttonLayout->addWidget(save, QStringLiteral("3,0"));
    layout->addWidget(buttons, QStringLiteral("1,7,6,8"));
    return pane;
}

void AlbumDefaultMats::updateControlPane()
{
    // A number that the selector does not offer leaves its current entry as it is.
    const int index = m_selector->findData(m_currentNumber);
    if (index >= 0)
        m_selector->setCurrentIndex(index);
    m_matIdLabel->setText(m_selected ? m_selected->getToolTip() : QString());
    m_prompt->setVisible(!m_selected);
    m_preview->setVisible(m_selected != nullptr);
    if (!m_selected)
        m_preview->setTiles({});
}

void AlbumDefaultMats::swapMats(int numImages)
{
    // Choosing the shown number again keeps the tiles and the selection instead of rebuilding
    // them.
    if (numImages == m_currentNumber)
        return;
    addMats(numImages);
    // Runs before the stored choice is looked up, so a number without one shows the prompt and an
    // empty preview and not the last number's mat.
    updateControlPane();
    const auto stored = m_defaults.constFind(numImages);
    if (stored == m_defaults.cend())
        return;
    // The stored mat gets a tile of its own, held by m_stored outside the mat pane, so that
    // showSelectedMat can treat it like a picked one. It has to stay alive as long as m_selected
    // points at it.
    m_stored = makeTile(*stored, QSize(TILE, TILE), false, QSize(50, 100));
    showSelectedMat(*m_stored);
}

void AlbumDefaultMats::addMats(int numImages)
{
    m_selected = nullptr; // the tiles it may point at go now
    m_stored.reset();
    m_currentNumber = numImages;
    const AlbumCompany::Table mats
        = m_catalogue.getAllModelSizeMatsPerNumImages(m_sizeId, QString::number(numImages));
    std::vector<std::unique_ptr<AlbumMatDefaultMats>> tiles;
    int count = 0;
    // Walks all mats of the size and uses the table for this number as a filter, so the tiles
    // follow the order of m_sizeMats.
    for (auto mat = m_sizeMats.cbegin(); mat != m_sizeMats.cend(); ++mat) {
        if (!mats.contains(mat.key()))
            continue;
        const bool panorama = mat->value(QStringLiteral("Pages")) == QLatin1String("2");
        tiles.push_back(
            makeTile(mat.key(), QSize(panorama ? PANORAMA_TILE_WIDTH : TILE, TILE), true, QSize(50, 100)));
        // A panorama counts as two places of the four in a row. Three single mats and two
        // panoramas make 7, and 7 / 4 gives 1 row, so the pane is TILE + 5 + 150 high.
        count += panorama ? 2 : 1;
    }
    m_matPane->setTiles(std::move(tiles));
    const int rows = count / 4;
    m_matPane->setPreferredSize(QSize(PANE_WIDTH, rows * (TILE + 5) + 150));
}

void AlbumDefaultMats::showSelectedMat(AlbumMatDefaultMats &tile)
{
    // The old tile is reset before the new one is marked; when both are the same tile it still
    // ends up highlighted.
    if (m_selected)
        m_selected->setBackground(Qt::black);
    m_selected = &tile;
    tile.setBackground(SelectionLook::background());
    // Recorded at once, not on saving, so the choice is still there when the user goes to another
    // number and comes back.
    m_defaults.insert(m_currentNumber, tile.getMatLayoutID());
    std::vector<std::unique_ptr<AlbumMatDefaultMats>> preview;
    // The preview gets a new tile of the same mat, because the pane takes ownership of its tiles
    // and the picked one belongs elsewhere.
    preview.push_back(makeTile(tile.getMatLayoutID(), QSize(PREVIEW, PREVIEW), false, QSize(50, 50)));
    m_preview->setTiles(std::move(preview));
    updateControlPane();
    m_matPane->update();
}

void AlbumDefaultMats::saveSelection()
{
    // File and album receive the same full table, including the defaults of numbers that were not
    // opened this time, since the constructor loaded them.
    AlbumFiling::saveDefaultMats(m_defaults, m_album.getDefaultMatsFile());
    m_album.setDefaultMats(m_defaults);
    m_album.setMatDefaults();
    accept();
}

void AlbumDefaultMats::cancelSelection()
{
    // The choices are dropped together with m_defaults when the dialog goes.
    reject();
}

QString AlbumDefaultMats::getMatAttribute(const QString &matId, const QString &name) const
{
    // An id that this size does not have gives an empty text, so isPanorama answers false and the
    // mat is laid out as a single page.
    const std::optional<AlbumCompany::Attributes> mat = AlbumCompany::findEntry(m_sizeMats, matId);
    return mat ? mat->value(name) : QString();
}

bool AlbumDefaultMats::isPanorama(const QString &matId) const
{
    return getMatAttribute(matId, QStringLiteral("Pages")) == QLatin1String("2");
}

std::unique_ptr<AlbumMatDefaultMats>
AlbumDefaultMats::makeTile(const QString &matId, QSize size, bool clickable, QSize panoramaScale)
{
    // The scale passed in applies to panoramas alone: 50 by 100 for the tiles and 50 by 50 in the
    // preview, while a single page gets 100 by 100 in both.
    const QSize scale = isPanorama(matId) ? panoramaScale : QSize(100, 100);
    // Each tile receives a reference to this dialog, so none may outlive it.
    return std::make_unique<AlbumMatDefaultMats>(
        scale, clickable, m_album.getAlbumDimension(), size, matId, m_album.getMatLayout(matId), *this);
}

} // namespace orvella
