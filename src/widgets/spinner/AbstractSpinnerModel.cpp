#include "widgets/spinner/AbstractSpinnerModel.h"

#include "widgets/spinner/ChangeListener.h"

namespace orvella {

void AbstractSpinnerModel::addChangeListener(ChangeListener *listener)
{
    if (listener)
        m_listeners.append(listener);
}

void AbstractSpinnerModel::removeChangeListener(ChangeListener *listener)
{
    m_listeners.removeOne(listener);
}

void AbstractSpinnerModel::fireStateChanged()
{
    // A copy, so a listener may remove itself while it is told.
    const QList<ChangeListener *> listeners = m_listeners;
    for (ChangeListener *listener : listeners)
        listener->stateChanged(*this);
}

} // namespace orvella
