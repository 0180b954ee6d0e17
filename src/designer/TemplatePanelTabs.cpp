#include "designer/TemplatePanelTabs.h"

#include "albumdesigner/AlbumLightTablePanel.h"
#include "base/SystemResources.h"
#include "base/settings/SystemPlatform.h"
#include "widgets/ResourcePack.h"

#include <QPalette>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace orvella {

namespace {

// The lettering at the top of a turned tab picture, down to the first gap of three clear rows,
// cut to its bounds and painted in the colour; the picture itself when it holds none.
QImage templatePanelCaption(const QImage &picture, const QColor &ink)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    const auto rowClear = [&argb](int y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) != 0)
                return false;
        }
        return true;
    };
    int top = 0;
    while (top < argb.height() && rowClear(top))
        ++top;
    int bottom = top;
    for (int clear = 0; bottom < argb.height() && clear < 3; ++bottom)
        clear = rowClear(bottom) ? clear + 1 : 0;
    int left = argb.width();
    int right = -1;
    int last = top - 1;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                last = y;
            }
        }
    }
    if (right < left)
        return picture;
    QImage caption = argb.copy(left, top, right - left + 1, last - top + 1);
    for (int y = 0; y < caption.height(); ++y) {
        for (int x = 0; x < caption.width(); ++x) {
            // The grey's darkness is how much ink the pixel holds.
            const QRgb pixel = caption.pixel(x, y);
            const int coverage = qAlpha(pixel) * (255 - qGray(pixel)) / 255;
            caption.setPixel(x, y, qRgba(ink.red(), ink.green(), ink.blue(), std::min(255, coverage * 2)));
        }
    }
    return caption;
}

} // namespace

QTabWidget *TemplatePanelTabs::build(QWidget *parent, QWidget *templates, AlbumLightTablePanel *images,
                                     QWidget *composites)
{
    auto *tabs = new QTabWidget(parent);
    tabs->setTabPosition(QTabWidget::West);
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    const bool mac = SystemPlatform::isMac();
    const QColor ink = tabs->palette().color(QPalette::WindowText);
    // The turned pictures hold a grey caption, a gap and a small glyph: at their own size the
    // three do not fit the panel's height, and scaled down on a dark look the grey is unreadable.
    // The tabs show the caption alone, at its own size, in the look's text colour. The tabs on
    // the left side draw their contents turned a quarter left, so each caption goes in turned a
    // quarter right.
    const auto tabIcon = [mac, ink](const QString &macName, const QString &name) {
        if (mac)
            return ResourcePack::getImageIcon(macName);
        const QImage caption = templatePanelCaption(SystemResources::getImageIcon(name), ink);
        return QIcon(QPixmap::fromImage(caption.transformed(QTransform().rotate(90))));
    };
    tabs->addTab(templates, tabIcon(QStringLiteral("templates.gif"), QStringLiteral("templates_v.gif")), QString());
    tabs->addTab(images, tabIcon(QStringLiteral("images.gif"), QStringLiteral("images_v.gif")), QString());
    tabs->addTab(composites, tabIcon(QStringLiteral("saved.gif"), QStringLiteral("saved_v.gif")), QString());
    QSize largest(0, 0);
    for (int tab = 0; tab < tabs->count(); ++tab)
        largest = largest.expandedTo(tabs->tabIcon(tab).availableSizes().value(0));
    tabs->setIconSize(mac ? QSize(56, 14) : largest);
    tabs->setUsesScrollButtons(false);
    // The style's own margins would make the three tabs longer than the panel is high.
    tabs->setStyleSheet(mac ? QStringLiteral("QTabBar::tab { padding: 1px; }")
                            : QStringLiteral("QTabBar::tab { padding: 1px; } QTabBar::tab:left { height: %1px; }")
                                  .arg(largest.width() + 4));
    tabs->setTabToolTip(0, QStringLiteral("Templates"));
    tabs->setTabToolTip(1, QStringLiteral("Images"));
    tabs->setTabToolTip(2, QStringLiteral("Saved Composites"));
    QObject::connect(tabs, &QTabWidget::currentChanged, images,
                     [tabs, images](int) { images->setActive(tabs->currentWidget() == images); });
    return tabs;
}

} // namespace orvella
