#pragma once

#include "canvas/TemplateDesigner.h"
#include "lighttable/ThumbnailCache.h"
#include "project/group/ImageGroupListener.h"

#include <QHash>
#include <QWidget>

#include <memory>
#include <vector>

class QScrollArea;

namespace orvella {

class ImageData;
class ImageProject;
class ThumbFlowPanel;
class ThumbnailLoader;

// The saved-composites browser beside the designer's canvas: the project's "Composite Images" as
// cells of their thumbnail and name, in the group's order, each tied to the first complete
// composite folder (template.xml and lowRes.jpg) that names its record. A double click opens the
// composite in the designer; the designer steps through them with the navigation calls. The list
// is collected on a worker and shown on the GUI thread, again whenever the group changes or the
// designer has written a composite (its new lowRes.jpg shows).
//
// GUI thread; groupChanged and compositeUpdated may come from any thread and hand the rebuild to
// the GUI thread. The collecting worker gets the project folder and a copy of the group's records,
// never the project: the project may close while it runs, and its result is then dropped.
class SavedCompositeThumbs : public QWidget,
                             public ImageGroupListener,
                             public TemplateDesigner::CompositeUpdatedListener
{
    Q_OBJECT

public:
    // One cell: the composite's template.xml (null when no complete folder names it) and record.
    struct Thumbnails
    {
        QString templateFile;
        std::shared_ptr<ImageData> image;
    };

    // The designer is not owned and outlives the browser, which listens to it while it lives.
    SavedCompositeThumbs(TemplateDesigner &designer, QWidget *parent);
    ~SavedCompositeThumbs() override;

    // Registers with the project's composite group and collects its composites; none empties the
    // panel. The project is not owned and must outlive its registration.
    void setProject(ImageProject *project);
    // Collects the composites on a worker, then shows them.
    void addSavedComposites();

    void groupChanged(ImageGroup &group) override;
    void compositeUpdated(DigitalCanvas &canvas) override;

    // The cells' template.xml files, or null for none.
    QString getCurrentComposite() const;
    QString getNextComposite();
    QString getPreviousComposite();
    bool hasNextComposite() const;
    bool hasPreviousComposite() const;
    int getNumComposites() const { return int(m_cells.size()); }
    void setToLastIndex();
    int getIndex() const { return m_index; }

    // Makes the cell current and shows its composite in the designer when it has one.
    void openComposite(int index);

    const std::vector<Thumbnails> &cells() const { return m_cells; }
    ThumbFlowPanel *panel() const { return m_panel; }
    // How many collections have been shown since the browser was made.
    int collectionCount() const { return m_collections; }

protected:
    // Without the "Save As Template" and Photoshop import buttons when withButtons is false.
    SavedCompositeThumbs(TemplateDesigner &designer, QWidget *parent, bool withButtons);

private:
    void collectLater();
    void showCells(std::vector<Thumbnails> cells);
    void paintCell(QPainter &g, int index, const QRect &cell);
    void requestPictures(int first, int last);
    void takePictures();

    TemplateDesigner &m_designer;
    ImageProject *m_project = nullptr; // not owned
    QScrollArea *m_scroll = nullptr;   // child
    ThumbFlowPanel *m_panel = nullptr; // child of the scroll area
    std::vector<Thumbnails> m_cells;
    int m_index = 0;
    int m_collections = 0;
    quint64 m_generation = 0; // the collection being shown; older workers' results are dropped
    std::unique_ptr<ThumbnailLoader> m_loader;
    ThumbnailCache m_pictures; // by the loader's version; bounded
};

} // namespace orvella
