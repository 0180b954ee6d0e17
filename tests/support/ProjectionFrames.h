#pragma once

#include "base/XmlDocumentWriter.h"
#include "base/settings/ProjectionPreferences.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageAreaShape.h"
#include "canvas/ImageFrame.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextLayer.h"
#include "project/ImageProject.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <memory>
#include <vector>

namespace orvella::test {

enum class ProjectionFrameLayer { Photo, Frame, Text };

// A frame folder "name" of "Projection Templates" with its template.xml of width x height inches
// and layers of these kinds, bottom first: a photo layer over the middle half, a frame layer over
// the whole canvas whose pictures LR_ and HR_border<n>.jpg (a 100 and a 400 pixel wide blue ring
// on white, n the layer's place) lie beside it, a text layer at the top. Answers the
// template.xml; empty when something could not be written. Header only.
inline QString writeProjectionFrame(ImageProject &project, const QString &name, double width, double height,
                                    const std::vector<ProjectionFrameLayer> &layers)
{
    const QDir folder(QDir(ProjectionPreferences::getProjectionTemplateDir()).filePath(name));
    if (!QDir().mkpath(folder.path()))
        return QString();
    TemplateDesigner designer(nullptr, QSize(1000, 1000));
    DigitalCanvas::Result made = DigitalCanvas::newCanvas(&project, &designer);
    if (!made.ok())
        return QString();
    std::unique_ptr<DigitalCanvas> page = std::move(made).value();
    page->setCanvasWidth(width);
    page->setCanvasHeight(height);
    page->setSize(QSize(int(width * 50), int(height * 50)));
    while (!page->getLayers().empty())
        page->removeLayer(page->getLayers().front().get(), false);
    bool written = true;
    int sequence = 0;
    for (ProjectionFrameLayer kind : layers) {
        if (kind == ProjectionFrameLayer::Photo) {
            page->addLayer(std::make_unique<Layer>(page.get(), sequence, QRectF(0.25, 0.25, 0.5, 0.5), &project, Qt::red),
                           false, false);
        } else if (kind == ProjectionFrameLayer::Frame) {
            const QString picture = QStringLiteral("border%1.jpg").arg(sequence);
            for (const int side : {100, 400}) {
                QImage ring(side, side, QImage::Format_RGB32);
                ring.fill(Qt::white);
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x)
                        if (x < side / 8 || y < side / 8 || x >= side - side / 8 || y >= side - side / 8)
                            ring.setPixelColor(x, y, QColor(30, 60, 200));
                written = ring.save(folder.filePath((side == 100 ? QStringLiteral("LR_") : QStringLiteral("HR_")) + picture))
                          && written;
            }
            auto layer = std::make_unique<FrameLayer>(page.get(), sequence, QRectF(0, 0, 1, 1), &project, Qt::blue);
            layer->addImageArea(std::make_unique<ImageFrame>(QRectF(0, 0, 1, 1),
                                                             QString::fromLatin1(ImageAreaShape::RECTANGLE), layer.get(),
                                                             nullptr, nullptr, &project, folder.filePath(picture),
                                                             QSize(400, 400)));
            page->addLayer(std::move(layer), false, false);
        } else {
            page->addLayer(std::make_unique<TextLayer>(page.get(), sequence, QRectF(0, 0, 1, 0.1), &project, Qt::white, false),
                           false, false);
        }
        ++sequence;
    }
    const QString file = folder.filePath(QStringLiteral("template.xml"));
    written = XmlDocumentWriter::write(*page->toXML(true, false), file).ok() && written;
    QFile description(folder.filePath(QStringLiteral("description.txt")));
    written = description.open(QIODevice::WriteOnly) && description.write(name.toUtf8() + "\n") > 0 && written;
    page->flush();
    return written ? file : QString();
}

} // namespace orvella::test
