#pragma once

#include <memory>

namespace orvella {

class OrvelLab;

// The order manager's settings: the price threshold and the three switches, kept with the current
// lab's photographer preferences (its order-management-tool element). Only the threshold and
// auto-import drive anything; auto-upload and auto-view are stored only.
//
// GUI thread for loading and saving; the getters may be read from the tool's workers, each a single
// read of a plain value that only the GUI thread writes.
class OrderManageConfigData
{
public:
    // The lab may be null: nothing then loads or saves.
    explicit OrderManageConfigData(std::shared_ptr<OrvelLab> lab);

    // Takes the values from the lab's photographer preferences; false, keeping the values, when
    // they cannot be read.
    bool loadOrderManagePreferences();
    // Puts the values into the lab and writes its photographer preferences; false when not written.
    bool saveOrderManagePreferences();

    double getSubTotalThreshHold() const { return m_subTotal; }
    void setSubTotalThreshHold(double threshold) { m_subTotal = threshold; }
    bool isAutoImportEnabled() const { return m_autoImport; }
    void setAutoImportEnabled(bool on) { m_autoImport = on; }
    bool isAutoUploadEnabled() const { return m_autoUpload; }
    void setAutoUploadEnabled(bool on) { m_autoUpload = on; }
    bool isAutoViewEnabled() const { return m_autoView; }
    void setAutoViewEnabled(bool on) { m_autoView = on; }

private:
    std::shared_ptr<OrvelLab> m_lab;
    double m_subTotal = 0.0;
    bool m_autoImport = false;
    bool m_autoUpload = false;
    bool m_autoView = false;
};

} // namespace orvella
