#pragma once

#include "widgets/spinner/SpinnerModel.h"

#include <QList>

namespace orvella {

// The change listeners every model shares. A value change does not fire by itself: the owner
// calls fireStateChanged (SpinnerControl::fireStateChanged does).
class AbstractSpinnerModel : public SpinnerModel
{
public:
    void addChangeListener(ChangeListener *listener) override;
    void removeChangeListener(ChangeListener *listener) override;
    // In the order they were added.
    QList<ChangeListener *> getChangeListeners() const { return m_listeners; }
    void fireStateChanged();

private:
    QList<ChangeListener *> m_listeners; // not owned
};

} // namespace orvella
