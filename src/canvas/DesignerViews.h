#pragma once

#include <QSize>
#include <QString>

namespace orvella {

class DigitalCanvas;
class TextImage;

// What the designer's window shows of its core: the one way a canvas or its designer reaches a
// widget. An off-screen designer has none. Calls may come from any thread that owns a canvas (the
// scale jobs included); an implementation that touches widgets delivers them queued to the GUI
// thread.
class DesignerViews
{
public:
    virtual ~DesignerViews() = default;

    // The width and height the canvas may take in the designer's view.
    virtual QSize getContainerSize() const = 0;
    // The number that decides whether lab guide lines show while custom guides are hidden: none
    // are drawn when it is -1.0.
    virtual double getLabGuideLineValue() const = 0;
    // The canvas changed what it shows.
    virtual void repaint(DigitalCanvas *canvas) = 0;
    // The out-of-memory message that fits the operation under way.
    virtual void showOutOfMemoryError(const QString &title, const QString &message) = 0;
    // A warning that an edit was refused; the message is HTML.
    virtual void showWarning(const QString &title, const QString &message) = 0;
    // Opens the text editor on the text image (not owned), which it changes while it lives.
    virtual void showTextEditor(TextImage &text) = 0;
};

} // namespace orvella
