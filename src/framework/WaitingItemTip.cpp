#include "framework/WaitingItemTip.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QVariant>

namespace orvella {

namespace {

constexpr char kWaitsFor[] = "orvella-waits-for";
constexpr char kOwnTip[] = "orvella-own-tip";

void followEnabledState(QAction *item)
{
    const QString tip = item->property(item->isEnabled() ? kOwnTip : kWaitsFor).toString();
    // An unchanged tip emits no change, so following the change ends here.
    item->setToolTip(tip);
    for (QObject *shownIn : item->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(shownIn))
            menu->setToolTipsVisible(true);
    }
}

} // namespace

void WaitingItemTip::attach(QAction *item, const QString &waitsFor)
{
    if (!item)
        return;
    const bool attached = item->property(kWaitsFor).isValid();
    item->setProperty(kWaitsFor, waitsFor);
    if (!attached) {
        // An item without a tip of its own answers its text as its tip.
        const QAction plain(item->text());
        item->setProperty(kOwnTip, item->toolTip() == plain.toolTip() ? QString() : item->toolTip());
        QObject::connect(item, &QAction::changed, item, [item] { followEnabledState(item); });
    }
    followEnabledState(item);
}

} // namespace orvella
