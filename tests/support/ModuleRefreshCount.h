#pragma once

#include "editor/ImageEditor.h"
#include "lighttable/LightTablePanel.h"
#include "orderentry/InvoiceMain.h"
#include "shell/ImageMain.h"

#include <QActionEvent>
#include <QMenu>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace orvella::test {

// Counts the module refreshes the Preferences dialog's Save & Close may ask for, by what each
// leaves behind: the light table given its image list again (its group menu is built anew), the
// Edit/Order screen's crop panel built anew, the invoicing panel rebuilt (it then counts as
// shown). Made over the main window once its panels exist. GUI thread.
class ModuleRefreshCount final : public QObject
{
public:
    explicit ModuleRefreshCount(ImageMain &window)
        : m_invoicing(window.getInvoiceMain())
    {
        if (LightTablePanel *panel = ImageMain::getLightTablePanel()) {
            for (QMenu *menu : panel->findChildren<QMenu *>()) {
                if (menu->title() == QLatin1String("Group"))
                    menu->installEventFilter(this);
            }
        }
        if (m_invoicing)
            m_invoicing->setShown(false);
        watchCropPanel();
    }

    int lightTableLists() const { return m_lightTableLists; }
    int editorRebuilds() const { return m_editorRebuilds; }
    // The invoicing panel's rebuild since the count began (or was last read by this call).
    bool takeInvoicingRebuilt()
    {
        const bool rebuilt = m_invoicing && m_invoicing->wasShown();
        if (m_invoicing)
            m_invoicing->setShown(false);
        return rebuilt;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The menu is emptied once each time it is built again.
        if (event->type() == QEvent::ActionRemoved && static_cast<QMenu *>(watched)->actions().isEmpty())
            ++m_lightTableLists;
        return false;
    }

private:
    void watchCropPanel()
    {
        ImageEditor *editor = ImageMain::getImageEditor();
        QWidget *panel = editor ? editor->findChild<QWidget *>(QStringLiteral("cropsPanel")) : nullptr;
        if (!panel)
            return;
        connect(panel, &QObject::destroyed, this, [this] {
            ++m_editorRebuilds;
            // The new panel is looked for once the old one has quite gone.
            QMetaObject::invokeMethod(
                this, [this] { watchCropPanel(); }, Qt::QueuedConnection);
        });
    }

    QPointer<InvoiceMain> m_invoicing;
    int m_lightTableLists = 0;
    int m_editorRebuilds = 0;
};

} // namespace orvella::test
