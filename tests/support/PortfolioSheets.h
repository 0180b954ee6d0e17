#pragma once

#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QRectF>
#include <QSize>

#include <pugixml.hpp>

#include <memory>
#include <sstream>

namespace orvella::test {

// The template.xml of a portfolio sheet or cover as the lab's catalogue ships it, made by a real
// canvas: a page of the inches with a tinted background and a grid of image areas. Empty when no
// canvas could be made. The canvas's folder in the project's Templates folder is removed again.
// Header only and free of the test framework, for the tests and the benchmarks.
inline QByteArray portfolioSheetXml(ImageProject *project,
                                    TemplateDesigner *designer,
                                    double width,
                                    double height,
                                    int columns,
                                    int rows)
{
    DigitalCanvas::Result made = DigitalCanvas::newCanvas(project, designer);
    if (!made)
        return QByteArray();
    const std::unique_ptr<DigitalCanvas> canvas = std::move(made).value();
    canvas->setCanvasWidth(width);
    canvas->setCanvasHeight(height);
    canvas->setSize(QSize(int(width * 100), int(height * 100)));
    Layer *background = canvas->getLayers().front().get();
    background->setLayerColor(QColor(230, 225, 210));
    background->getFirstImageArea()->setHoldsImage(false);
    const double cellWidth = 1.0 / columns;
    const double cellHeight = 1.0 / rows;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            canvas->addLayer(QRectF(column * cellWidth + cellWidth * 0.1,
                                    row * cellHeight + cellHeight * 0.1,
                                    cellWidth * 0.8,
                                    cellHeight * 0.8),
                             QColor(160, 160, 160));
    }
    std::ostringstream text;
    canvas->toXML(false, false)->save(text, "\t", pugi::format_default, pugi::encoding_utf8);
    const QString folder = canvas->getCanvasDir();
    canvas->flush();
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
    return QByteArray::fromStdString(text.str());
}

} // namespace orvella::test
