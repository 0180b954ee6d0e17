#pragma once

#include <QSize>
#include <QString>

namespace orvella {

class DigitalCanvas;
class TemplateGroup;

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

    // The New Composite dialog with these texts (null: the remembered ones), modal. A view that
    // offers no new composites does nothing.
    virtual void openNewComposite(const QString & /*widthText*/, const QString & /*heightText*/) {}
    // The group the template browser shows; none without a browser.
    virtual TemplateGroup *getSelectedTemplateGroup() const { return nullptr; }
    // The library's templates or groups changed: the template browser shows them again.
    virtual void templatesChanged() {}
};

} // namespace orvella
