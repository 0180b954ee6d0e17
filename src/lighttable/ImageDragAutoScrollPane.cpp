#include "lighttable/ImageDragAutoScrollPane.h"

namespace orvella {

ImageDragAutoScrollPane::ImageDragAutoScrollPane(QWidget *view, Qt::ScrollBarPolicy vertical,
                                                 Qt::ScrollBarPolicy horizontal, QWidget *parent)
    : QScrollArea(parent)
{
    setVerticalScrollBarPolicy(vertical);
    setHorizontalScrollBarPolicy(horizontal);
    setWidgetResizable(false);
    if (view)
        setWidget(view);
}

} // namespace orvella
