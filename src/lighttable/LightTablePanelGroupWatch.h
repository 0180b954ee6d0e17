#pragma once

#include "base/UiUtils.h"
#include "lighttable/LightTablePanel.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroupListener.h"

#include <QPointer>

#include <atomic>

namespace orvella {

// Hears the viewed group and the project's group list on whichever thread changes them, and
// hands one refresh of each kind at a time to the GUI thread.
class LightTablePanel::GroupWatch final : public ImageGroupListener, public ImageProject::ImageGroupListChanged
{
public:
    explicit GroupWatch(LightTablePanel *panel)
        : m_panel(panel)
    {}

    void groupChanged(ImageGroup &) override { post(m_groupPending, &LightTablePanel::refreshFromNotice); }
    void imageGroupListChanged(ImageProject &) override { post(m_listPending, &LightTablePanel::updateGroupList); }

private:
    void post(std::atomic<bool> &pending, void (LightTablePanel::*refresh)())
    {
        if (pending.exchange(true))
            return;
        const QPointer<LightTablePanel> panel = m_panel;
        UiUtils::invokeLater([panel, &pending, refresh] {
            // The watch lives as long as its panel.
            if (!panel)
                return;
            pending = false;
            (panel.data()->*refresh)();
        });
    }

    const QPointer<LightTablePanel> m_panel; // made on the GUI thread, only copied elsewhere
    std::atomic<bool> m_groupPending = false;
    std::atomic<bool> m_listPending = false;
};

} // namespace orvella
