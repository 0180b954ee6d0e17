#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QStringList>
#include <QToolBar>
#include <QWidget>

#include <map>

namespace orvella::test {

// What stands on a tool bar, left to right: "|" for a separator, "gap WxH" for a fixed empty
// space, "flexible gap", a control's tool tip (its text without one), or the name the test gave a
// control of its own; hidden items are left out.
inline QStringList walkToolBar(const QToolBar &bar, const std::map<const QWidget *, QString> &named)
{
    QStringList items;
    for (QAction *action : bar.actions()) {
        if (!action->isVisible())
            continue;
        if (action->isSeparator()) {
            items << QStringLiteral("|");
            continue;
        }
        QWidget *widget = bar.widgetForAction(action);
        if (!widget)
            continue;
        if (const auto found = named.find(widget); found != named.end())
            items << found->second;
        else if (!widget->toolTip().isEmpty())
            items << widget->toolTip();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            items << button->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
        else if (widget->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding)
            items << QStringLiteral("flexible gap");
        else
            items << QStringLiteral("gap %1x%2").arg(widget->minimumWidth()).arg(widget->minimumHeight());
    }
    return items;
}

} // namespace orvella::test
