#pragma once

#include <QImage>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class QWidget;

namespace pugi {
class xml_document;
}

namespace orvella {

class DigitalCanvas;
class FolioOrder;
class ImageData;
class ImageGroup;
class Layer;
class OrvelLab;
class ProofDesign;
class ProofLayout;
class StudioProject;
class TaskbarListener;
class TemplateDesigner;

// Turns a portfolio into its pages: an optional cover and as many sheets as the images need, each
// filled from the design's sheet or cover template on a hidden 600 x 600 off-screen designer,
// its masks made and its document kept in the portfolio; renders the design preview (the cover and
// one sample sheet); and builds the portfolio order once the photographer is logged into the lab.
// Every long step reports through the listener and ends as soon as it says not to go on.
//
// Canvases are written into the portfolio's own work folder (PortfolioWorkFolder).
//
// Threads: the portfolio designer's generator thread, one task at a time; the generator and its
// hidden designer belong to it. It creates no widget: questions reach the person through the
// project adapter's and the login helper's hand-offs to the GUI thread.
class FolioGenerator
{
public:
    // One image to place and the group it was taken from.
    struct ComponentItem
    {
        std::shared_ptr<ImageData> image;
        std::shared_ptr<ImageGroup> group;
    };

    // One generated canvas (null when the design could not make it) and whether it is turned.
    struct CompositeItem
    {
        std::unique_ptr<DigitalCanvas> canvas;
        bool rotate = false;
    };

    using ComponentIterator = std::vector<ComponentItem>::const_iterator;

    // The project adapter is not owned and outlives the generator; the main window (not owned,
    // may be null) only owns later views of the hidden designer.
    FolioGenerator(StudioProject &project, QWidget *mainWindow);
    ~FolioGenerator();
    FolioGenerator(const FolioGenerator &) = delete;
    FolioGenerator &operator=(const FolioGenerator &) = delete;

    // The cover and one sample sheet rendered into the portfolio's and the design's pictures;
    // true when the sheet picture was made.
    bool generateLayout(ProofLayout &layout, ProofDesign &design, TaskbarListener &listener);
    // Every page of the portfolio generated and recorded in it; the listener's answer at the end.
    bool generatePrints(ProofLayout &layout, ProofDesign &design, TaskbarListener &listener);
    // The portfolio order of the generated pages, after the lab login when the order is sent:
    // true when it was sealed, and then added to the portfolio's orders. A failed order is wiped.
    // stopped (not owned, may be null): the task's stop flag, which ends a login request at once.
    bool generateOrders(ProofLayout &layout,
                        ProofDesign &design,
                        TaskbarListener &listener,
                        const std::atomic<bool> *stopped = nullptr);
    // True at once when the lab wants no upload login; otherwise the lab login (LabOrderLogin),
    // which answers false for anything left unverified.
    bool logIntoLab(TaskbarListener &listener,
                    ProofLayout &layout,
                    const std::atomic<bool> *stopped = nullptr);

    // The placing list from the portfolio's groups, without touching any image file; true when
    // the canvas names could be made.
    bool prepGenerator(ProofLayout &layout, ProofDesign &design);
    // The placing list, with missing originals located or fetched first, and every image
    // registered in the portfolio; the listener's answer at the end.
    bool assembleLayout(TaskbarListener &listener, ProofLayout &layout, ProofDesign &design);
    // One sheet from the next images of the iterator, which it advances.
    CompositeItem generateSheet(const QString &name,
                                const QString &iden,
                                ProofLayout &layout,
                                ProofDesign &design,
                                ComponentIterator &next,
                                ComponentIterator end);
    // Places the item's image into the layer's first area by the design's crop mode.
    void addImageToLayer(const ProofDesign &design, Layer &layer, const ComponentItem &item);
    // The masks of every layer; true when the text masks were made. No canvas counts as made.
    bool generateCanvas(DigitalCanvas *canvas);
    // The canvas saved, its masks made and rendered into its low-resolution file as JPEG of
    // quality 0.95; null when a step failed (reason logged).
    QImage generateImage(TemplateDesigner &designer, DigitalCanvas &canvas);
    // The canvas's template.xml written from its document, which is returned; null on failure.
    std::shared_ptr<const pugi::xml_document> saveCanvas(DigitalCanvas &canvas);

    // The canvas of that index: the name (identifier) prefix less the index's digit count,
    // then the index.
    QString generateCanvasName(int index) const;
    QString generateCanvasIden(int index) const;
    // The decimal digits of n less one; 0 up to 9.
    static int getDigitCount(int n);

    TemplateDesigner &getDesigner() const { return *m_designer; }
    StudioProject &getProject() const { return m_project; }
    // The last order built; null before.
    const std::shared_ptr<FolioOrder> &getOrder() const { return m_order; }
    const std::vector<ComponentItem> &getComponentItems() const { return m_componentItems; }

private:
    void makePrefixes(const ProofLayout &layout);
    // The portfolio's work folder made to exist; false when it has none.
    bool makeWorkFolder(const ProofLayout &layout) const;
    // The design's cover made into the work folder and loaded into the hidden designer, its masks
    // made; null when it failed.
    std::unique_ptr<DigitalCanvas> generateCover(ProofLayout &layout, ProofDesign &design, TaskbarListener &listener);
    // Locates or fetches the image's original when it is missing here; false when it stays missing.
    // The order wiped, the failure that ended it shown in the briefing text; always false.
    bool failOrder(TaskbarListener &listener);
    bool locateComponent(TaskbarListener &listener, const std::shared_ptr<ImageData> &image);
    void loadIntoDesigner(DigitalCanvas &canvas);
    void releaseCanvas(std::unique_ptr<DigitalCanvas> &canvas);
    bool rotateFor(const ProofDesign &design, ImageData &image) const;

    StudioProject &m_project; // not owned
    std::shared_ptr<OrvelLab> m_lab;
    std::vector<ComponentItem> m_componentItems;
    std::unique_ptr<TemplateDesigner> m_designer;
    std::shared_ptr<FolioOrder> m_order;
    QString m_canvasNamePrefix;
    QString m_canvasIdenPrefix;
};

} // namespace orvella
