#pragma once

#include <QStringList>

namespace orvella {

class DigitalDesign;
class DigitalLayout;

// The base of a portfolio tool: the concrete tool keeps the portfolios and designs, generates
// their pages, orders and uploads and shows itself.
class DigitalDesigner
{
public:
    DigitalDesigner() = default;
    virtual ~DigitalDesigner();
    DigitalDesigner(const DigitalDesigner &) = delete;
    DigitalDesigner &operator=(const DigitalDesigner &) = delete;

    // Stops the generation first.
    virtual bool dropDesigner() = 0;
    virtual bool exitDesigner() = 0;
    virtual bool generateDesign() = 0;
    virtual bool generateLayout() = 0;
    virtual bool generateOrders() = 0;
    virtual bool generateUpload() = 0;
    virtual void hideDesigner() = 0;
    virtual void showDesigner() = 0;
    virtual QStringList listDesignNames() = 0;
    virtual QStringList listLayoutNames() = 0;
    virtual bool loadDesign(const QString &name) = 0;
    virtual bool loadLayout(const QString &name) = 0;
    virtual bool loadDesignTool() = 0;
    // The new design or portfolio, which becomes the current one; owned by the tool.
    virtual DigitalDesign *makeDesign(const QString &name) = 0;
    virtual DigitalLayout *makeLayout(const QString &name) = 0;
    virtual bool saveDesign(DigitalDesign &design) = 0;
    virtual bool saveLayout(DigitalLayout &layout) = 0;
    // Tells a running task to stop; it ends at its next step. Always true.
    virtual bool stopGeneration() = 0;
};

} // namespace orvella
