#pragma once

namespace orvella {

class SystemCatalog;

// The main window's view of the current lab. The shell implements it; GUI thread, and the flags
// from any thread.
class OpenLab
{
public:
    // True when no lab could be read at start-up.
    virtual bool labIsMissing() const = 0;
    // The current lab is the partner lab (id "5").
    virtual bool labIsPartners() const = 0;
    // The order wizard sends the partner lab's orders the partner's own way.
    virtual bool ordersGoPartnersWay() const = 0;
    // The catalogue archive of lab.zip; null before the lab was loaded.
    virtual SystemCatalog *labSystemCatalog() const = 0;

protected:
    ~OpenLab() = default;
};

} // namespace orvella
