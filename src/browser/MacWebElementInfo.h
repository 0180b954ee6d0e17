#pragma once

#include <QString>

namespace orvella {

// The description of the element under the mouse, which the web view's engine side writes and
// the view reads: the element's link address, null when the element is no link. GUI thread.
class MacWebElementInfo
{
public:
    const QString &linkAddress() const { return m_linkAddress; }
    void setLinkAddress(const QString &address) { m_linkAddress = address; }

private:
    QString m_linkAddress;
};

} // namespace orvella
