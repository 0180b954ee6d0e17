/*
 * Copies the order settings between plain members and the lab, all four in one go each way.
 */
#include "storefront/OrderManageConfigData.h"

#include "lab/OrvelLab.h"

namespace orvella {

OrderManageConfigData::OrderManageConfigData(std::shared_ptr<OrvelLab> lab)
    : m_lab(std::move(lab))
{}

bool OrderManageConfigData::loadOrderManagePreferences()
{
    if (!m_lab || !m_lab->loadPhotographerLabPrefs())
        return false;
    m_subTotal = m_lab->getSubTotalThreshHold();
    m_autoImport = m_lab->isAutoImport();
    m_autoUpload = m_lab->isAutoUpload();
    m_autoView = m_lab->isAutoView();
    return true;
}

bool OrderManageConfigData::saveOrderManagePreferences()
{
    if (!m_lab)
        return false;
    m_lab->setSubTotalThreshHold(m_subTotal);
    m_lab->setAutoImport(m_autoImport);
    m_lab->setAutoUpload(m_autoUpload);
    m_lab->setAutoView(m_autoView);
    // The setters have run by now, so when the write fails the lab object still holds the new
    // values.
    return m_lab->savePhotographerLabPrefs();
}

} // namespace orvella
