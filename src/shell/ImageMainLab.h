#pragma once

#include <QString>

#include <atomic>
#include <memory>

class QWidget;

namespace orvella {

class CatalogManager;
class SystemCatalog;

// The lab as the main window loaded it: whether one could be read, whether it is the partner lab
// (id "5") and the partner's way of sending orders is on, and the catalogue archive of lab.zip
// with its system catalogue. Serves the window's menus, its roles and the portfolio designer.
//
// GUI thread, but for the partner-lab flag, which workers read while setLab may change it.
class ImageMainLab
{
public:
    // The window is the parent of the lab templates' warning.
    explicit ImageMainLab(QWidget &window);
    ~ImageMainLab();

    // Reads the installation's lab (ImageMainState::readLab) and makes it current, then the
    // catalogue archive of lab.zip and the starter and shipped templates. Called once, by the
    // window's loadLab.
    void load();

    bool isMissing() const { return m_missing; }
    bool isPartnerLab() const { return m_partnerLab.load(); }
    void setPartnerLab(bool partner) { m_partnerLab.store(partner); }
    // Whether the order wizard sends the partner lab's orders the partner's own way; off when the
    // window is made, and no command turns it on.
    bool isPartnerOrder() const { return m_partnerOrder; }
    void setPartnerOrder(bool on) { m_partnerOrder = on; }

    // The catalogue archive of lab.zip and what it held; never null once the lab was loaded.
    CatalogManager *catalogManager() const { return m_catalogManager.get(); }
    SystemCatalog *systemCatalog() const { return m_systemCatalog.get(); }

    // The lab's name when a lab with a name is current, else the program's name: the title at
    // start-up, and the part before the project's name while one is open. Any thread.
    static QString titlePrefix();

private:
    QWidget &m_window;
    bool m_missing = true;
    std::atomic<bool> m_partnerLab{false};
    bool m_partnerOrder = false;
    std::unique_ptr<CatalogManager> m_catalogManager;
    std::unique_ptr<SystemCatalog> m_systemCatalog;
};

} // namespace orvella
