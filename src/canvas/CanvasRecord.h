#pragma once

#include "base/IoResult.h"

#include <QString>

#include <memory>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace orvella {

class DigitalCanvas;

// The record of a canvas: its DigitalTemplate element read into the canvas and written from it
// (template.xml, the designer's undo history, the saved composites' copies), another template's
// layout taken over with the placed images kept, and the description file the template library
// lists. It holds nothing of its own: what it reads and writes is the canvas's.
//
// Threads: as its canvas.
class CanvasRecord
{
public:
    explicit CanvasRecord(DigitalCanvas &canvas);

    // Reads the element into the canvas: its values, layers (client-only ones when asked) and
    // guide lines; rendering hands the off-screen reading to the layers.
    IoStatus openDigitalTemplate(const pugi::xml_node &root, bool rendering, bool clientOnly);
    std::unique_ptr<pugi::xml_document> toXML(bool identity, bool imageData);
    IoStatus undo(const pugi::xml_document &document);
    IoStatus setCanvasLayout(const pugi::xml_document &document);
    IoStatus writeDescriptionFile(const QString &file) const;

private:
    IoStatus readLayers(const pugi::xml_node &root, bool rendering, bool clientOnly);
    QString getDescriptionText() const;

    DigitalCanvas &m_canvas;
};

} // namespace orvella
