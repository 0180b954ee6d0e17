/*
 * Shows the composites saved in a project as a scrolling panel of thumbnails and opens one in the
 * designer on a double click. A change to the project's composites or canvas starts a new
 * collection on a worker, which returns cells that replace the shown ones. Pictures are loaded
 * separately, for the cells in view, and are filed under a key made of the collection's generation
 * and the cell's index. The same cells serve the stepping from one composite to the next through a
 * current index.
 */
#include "templates/ui/SavedCompositeThumbs.h"

#include "base/BackgroundWorker.h"
#include "base/UiUtils.h"
#include "canvas/TemplateDesigner.h"
#include "framework/TableLayout.h"
#include "image/ImageData.h"
#include "lighttable/ThumbnailLoader.h"
#include "project/ImageProject.h"
#include "project/group/CompositeImagesGroup.h"
#include "templates/CompositeUtils.h"
#include "templates/ui/DigitalTemplateThumbView.h"
#include "templates/ui/ImportPSDFile.h"
#include "templates/ui/ThumbFlowPanel.h"

#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>


namespace orvella {

namespace {

// Collects the project's composites on a thread of its own and hands the cells to the browser.
class SavedCompositesCollector final : public BackgroundWorker
{
public:
    SavedCompositesCollector(ImageProject &project, QPointer<SavedCompositeThumbs> browser,
                             std::function<void(std::vector<SavedCompositeThumbs::Thumbnails>)> show)
        : m_project(project)
        , m_browser(std::move(browser))
        , m_show(std::move(show))
    {}

protected:
    QVariant construct() override
    {
        // The cells follow the order of the image group, so the template files are first put in a
        // map by image record. An image without a file gets a null string, which openComposite
        // takes as nothing to open.
        QHash<const ImageData *, QString> files;
        for (const auto &[record, file] : CompositeUtils::getSavedCompositeFiles(m_project))
            files.insert(record.get(), file);
        if (CompositeImagesGroup *group = m_project.getCompositeImagesGroup()) {
            for (const std::shared_ptr<ImageData> &image : group->getImageDataList())
                m_cells.push_back({files.value(image.get()), image});
        }
        return true;
    }
    void finished() override
    {
        // The show callback holds a plain pointer to the browser, so it may be called only while
        // this guard says the browser still exists.
        if (m_browser)
            m_show(std::move(m_cells));
    }

private:
    ImageProject &m_project;
    QPointer<SavedCompositeThumbs> m_browser;
    std::function<void(std::vector<SavedCompositeThumbs::Thumbnails>)> m_show;
    std::vector<SavedCompositeThumbs::Thumbnails> m_cells;
};

} // namespace

SavedCompositeThumbs::SavedCompositeThumbs(TemplateDesigner &designer, QWidget *parent)
    : SavedCompositeThumbs(designer, parent, true)
{}

SavedCompositeThumbs::SavedCompositeThumbs(TemplateDesigner &designer, QWidget *parent, bool withButtons)
    : QWidget(parent)
    , m_designer(designer)
    , m_loader(std::make_unique<ThumbnailLoader>())
{
    // With buttons, the thumbnails sit in row 4, below two 26-high button rows and their gaps;
    // without, they fill row 0 alone.
    auto *layout = withButtons ? new TableLayout({TableLayout::FILL}, {26, 4, 26, 4, TableLayout::FILL}, this)
                               : new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, this);
    if (withButtons) {
        auto *save = new QPushButton(QStringLiteral("Save As Template"), this);
        layout->addWidget(save, QStringLiteral("0,0"));
        auto *import = new QPushButton(QStringLiteral("Import Photoshop(TM) File"), this);
        layout->addWidget(import, QStringLiteral("0,2"));
        connect(save, &QPushButton::clicked, this, [this] { m_designer.saveAsTemplate(); });
        connect(import, &QPushButton::clicked, this, [this] { ImportPSDFile::open(m_designer, window()); });
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panel = new ThumbFlowPanel([this](QPainter &g, int index, const QRect &cell) { paintCell(g, index, cell); },
                                 m_scroll);
    m_panel->setCellTip([this](int index) { return m_cells[std::size_t(index)].image->getName(); });
    m_scroll->setWidget(m_panel);
    layout->addWidget(m_scroll, withButtons ? QStringLiteral("0,4") : QStringLiteral("0,0"));

    connect(m_panel, &ThumbFlowPanel::cellDoubleClicked, this, &SavedCompositeThumbs::openComposite);
    connect(m_panel, &ThumbFlowPanel::cellsShown, this, &SavedCompositeThumbs::requestPictures);
    // Queued, so the pictures are taken from this widget's own event loop, even when the loader
    // signals from another thread.
    connect(m_loader.get(), &ThumbnailLoader::resultsAvailable, this, &SavedCompositeThumbs::takePictures,
            Qt::QueuedConnection);
    m_designer.addCompositeUpdatedListener(this);
}

// Both registrations end here, as the designer and the image group would otherwise call a
// destroyed listener. The project, if one is set, must therefore still exist. Child widgets are
// still there too, which the emptying in setProject needs.
SavedCompositeThumbs::~SavedCompositeThumbs()
{
    m_designer.removeCompositeUpdatedListener(this);
    setProject(nullptr);
}

// Leaves the old project's group before joining the new one, so setting the same project twice
// does not register the listener twice. Null empties the panel.
void SavedCompositeThumbs::setProject(ImageProject *project)
{
    if (m_project) {
        if (CompositeImagesGroup *group = m_project->getCompositeImagesGroup())
            group->removeListener(this);
    }
    m_project = project;
    if (!m_project) {
        showCells({});
        return;
    }
    if (CompositeImagesGroup *group = m_project->getCompositeImagesGroup())
        group->addListener(this);
    addSavedComposites();
}

void SavedCompositeThumbs::addSavedComposites()
{
    if (!m_project)
        return;
    // The newest collection wins. If two changes start generations 4 and 5 and number 4 finishes
    // late, its cells no longer match m_generation and are dropped.
    const quint64 generation = ++m_generation;
    QPointer<SavedCompositeThumbs> browser(this);
    auto collector = std::make_shared<SavedCompositesCollector>(
        *m_project, browser, [this, generation](std::vector<Thumbnails> cells) {
            if (generation == m_generation)
                showCells(std::move(cells));
        });
    collector->start();
}

void SavedCompositeThumbs::groupChanged(ImageGroup &)
{
    collectLater();
}

void SavedCompositeThumbs::compositeUpdated(DigitalCanvas &)
{
    collectLater();
}

// Puts the collection off to the event loop, so it does not start inside the listener call. The
// browser may be destroyed before its turn comes, hence the guard.
void SavedCompositeThumbs::collectLater()
{
    QPointer<SavedCompositeThumbs> browser(this);
    UiUtils::invokeLater([browser] {
        if (browser)
            browser->addSavedComposites();
    });
}

// The cells are replaced and the old pictures dropped before the panel learns the new count,
// because the panel's callbacks use its indexes directly on m_cells. The count given to the panel
// must match the size of m_cells.
void SavedCompositeThumbs::showCells(std::vector<Thumbnails> cells)
{
    m_cells = std::move(cells);
    m_pictures.clear();
    ++m_collections;
    m_panel->setCellCount(int(m_cells.size()));
    m_scroll->verticalScrollBar()->setValue(0);
    m_panel->update();
}

void SavedCompositeThumbs::paintCell(QPainter &g, int index, const QRect &cell)
{
    const Thumbnails &thumb = m_cells[std::size_t(index)];
    // Generation in the upper 32 bits, index in the lower: generation 3, cell 5 gives 12884901893.
    // Until the picture has arrived, the cell is painted with an empty pixmap and its name.
    const QPixmap *picture = m_pictures.find((m_generation << 32) + quint64(index));
    DigitalTemplateThumbView::paint(g, cell, picture ? *picture : QPixmap(), thumb.image->getName(), false, false);
}

void SavedCompositeThumbs::requestPictures(int first, int last)
{
    // Requests for cells scrolled out of view are given up first. Then the cells in view are
    // requested, except those whose picture is already held.
    m_loader->keepOnly(first, last);
    for (int index = last; index >= first; --index) {
        const quint64 key = (m_generation << 32) + quint64(index);
        if (!m_pictures.find(key))
            m_loader->request(m_cells[std::size_t(index)].image, key, index);
    }
}

void SavedCompositeThumbs::takePictures()
{
    for (ThumbnailLoader::Result &result : m_loader->takeResults()) {
        // Shifting the key back yields the generation, so a picture requested for an earlier
        // collection is thrown away and does not land on a new cell with the same index.
        if (result.version >> 32 == m_generation)
            m_pictures.insert(result.version, QPixmap::fromImage(result.image));
    }
    m_panel->update();
}

void SavedCompositeThumbs::openComposite(int index)
{
    if (index < 0 || index >= getNumComposites())
        return;
    // The index is set even if the composite has no template file, so stepping continues from the
    // cell that was clicked.
    m_index = index;
    const QString file = m_cells[std::size_t(index)].templateFile;
    if (file.isNull())
        return;
    // A composite that cannot be loaded is told by the designer.
    m_designer.setCanvas(file);
}

QString SavedCompositeThumbs::getCurrentComposite() const
{
    // New cells do not reset m_index, so it is checked against the present count; out of range
    // gives a null string.
    return m_index >= 0 && m_index < getNumComposites() ? m_cells[std::size_t(m_index)].templateFile : QString();
}

// Moves on and returns that cell's file. At the last cell the index stays and the result is null.
QString SavedCompositeThumbs::getNextComposite()
{
    if (!hasNextComposite())
        return QString();
    ++m_index;
    return m_cells[std::size_t(m_index)].templateFile;
}

QString SavedCompositeThumbs::getPreviousComposite()
{
    if (!hasPreviousComposite())
        return QString();
    --m_index;
    return m_cells[std::size_t(m_index)].templateFile;
}

bool SavedCompositeThumbs::hasNextComposite() const
{
    return m_index + 1 < getNumComposites();
}

bool SavedCompositeThumbs::hasPreviousComposite() const
{
    return m_index - 1 >= 0;
}

void SavedCompositeThumbs::setToLastIndex()
{
    // Five composites give 4. With none the index is 0, which getCurrentComposite finds out of
    // range and answers with null.
    m_index = std::max(0, getNumComposites() - 1);
}

} // namespace orvella
