#include "album/AlbumMatPage.h"

// Drag feedback on a side. Filled in by the strip's drag-and-drop work.

namespace orvella {

void AlbumMatPage::dragOverNotify(const QPointF &) {}

void AlbumMatPage::dragExitNotify() {}

void AlbumMatPage::dragDropEnd() {}

} // namespace orvella
