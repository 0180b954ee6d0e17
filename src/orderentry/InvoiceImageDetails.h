#pragma once

#include "orderentry/ImageDetailPane.h"

#include <QWidget>

#include <memory>
#include <vector>

class QListView;

namespace orvella {

class ImageOpening;
class ThreadSafeProgressBar;
struct InvoiceSnapshot;

// The Invoicing tab's tiles, one per ordered image, in a white, wrapping, vertically scrolling
// view. The tiles are values drawn by the view's delegate, so only those in view are painted and
// 2,000 of them cost no widgets. A double click on a tile opens its image on the Edit/Order tab.
//
// Threads: buildTiles is for any thread (the rebuild's worker); the widget is made and used on
// the GUI thread.
class InvoiceImageDetails : public QWidget
{
    Q_OBJECT

public:
    // The snapshot's tiles in its tile order; advances the progress bar (may be null) by one per
    // image.
    static std::vector<ImageDetailPane> buildTiles(const InvoiceSnapshot &snapshot,
                                                   ThreadSafeProgressBar *progress);

    // A double click opens the tile's image through images, when given.
    explicit InvoiceImageDetails(QWidget *parent = nullptr, std::shared_ptr<ImageOpening> images = nullptr);
    ~InvoiceImageDetails() override;

    // Shows these tiles instead of the ones shown.
    void updateDetails(std::vector<ImageDetailPane> tiles);
    // Removes every tile, freeing their thumbnails.
    void releaseMemory();

    // The tiles as shown, in their order.
    const std::vector<ImageDetailPane> &getTiles() const;
    QListView *getView() const { return m_view; }

private:
    std::shared_ptr<ImageOpening> m_images;
    class TileModel;

    TileModel *m_model; // owned by this widget
    QListView *m_view;  // owned by this widget
};

} // namespace orvella
