#include "designer/TemplatePanelTabs.h"

#include "albumdesigner/AlbumLightTablePanel.h"
#include "base/SystemResources.h"
#include "base/settings/SystemPlatform.h"
#include "widgets/ResourcePack.h"

#include <QTabBar>
#include <QTabWidget>

namespace orvella {

QTabWidget *TemplatePanelTabs::build(QWidget *parent, QWidget *templates, AlbumLightTablePanel *images,
                                     QWidget *composites)
{
    auto *tabs = new QTabWidget(parent);
    tabs->setTabPosition(QTabWidget::West);
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    const bool mac = SystemPlatform::isMac();
    // The pictures are upright labels; the tabs on the left side draw their contents turned a
    // quarter left, so each picture goes in turned a quarter right.
    const auto tabIcon = [mac](const QString &macName, const QString &name) {
        if (mac)
            return ResourcePack::getImageIcon(macName);
        const QImage label = SystemResources::getImageIcon(name);
        return QIcon(QPixmap::fromImage(label.transformed(QTransform().rotate(90))));
    };
    tabs->addTab(templates, tabIcon(QStringLiteral("templates.gif"), QStringLiteral("templates_v.gif")), QString());
    tabs->addTab(images, tabIcon(QStringLiteral("images.gif"), QStringLiteral("images_v.gif")), QString());
    tabs->addTab(composites, tabIcon(QStringLiteral("saved.gif"), QStringLiteral("saved_v.gif")), QString());
    // Three tabs fit the panel's height.
    tabs->setIconSize(QSize(56, 14));
    tabs->setUsesScrollButtons(false);
    tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 1px; }"));
    tabs->setTabToolTip(0, QStringLiteral("Templates"));
    tabs->setTabToolTip(1, QStringLiteral("Images"));
    tabs->setTabToolTip(2, QStringLiteral("Saved Composites"));
    QObject::connect(tabs, &QTabWidget::currentChanged, images,
                     [tabs, images](int) { images->setActive(tabs->currentWidget() == images); });
    return tabs;
}

} // namespace orvella
