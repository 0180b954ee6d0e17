#pragma once

#include <QStringList>

namespace orvella {

// The base of a portfolio tool: the concrete tool generates designs, layouts, orders and uploads
// and shows itself; the base drops it only once its generation has stopped.
class DigitalDesigner
{
public:
    DigitalDesigner() = default;
    virtual ~DigitalDesigner();
    DigitalDesigner(const DigitalDesigner &) = delete;
    DigitalDesigner &operator=(const DigitalDesigner &) = delete;

    // Asks the generation to stop (stopGeneration with the argument) and drops the tool when it
    // did; always true.
    bool dropDesigner(bool waitForStop);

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
    virtual bool makeDesign(const QString &name) = 0;
    virtual bool makeLayout(const QString &name) = 0;
    virtual bool saveDesign() = 0;
    virtual bool saveLayout() = 0;
    // True when the generation has stopped (waiting for it when asked).
    virtual bool stopGeneration(bool waitForStop) = 0;
};

} // namespace orvella
