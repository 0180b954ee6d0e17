/*
 * Makes added buttons checkable and, when a click leaves one checked, unchecks the others. The
 * list holds guarded pointers, so a button deleted elsewhere reads as null and is skipped.
 */
#include "widgets/UnselectableButtonGroup.h"

#include "base/AtMostOneOn.h"
#include "framework/GuiThreadCheck.h"

#include <QAbstractButton>

namespace orvella {

UnselectableButtonGroup::UnselectableButtonGroup(QObject *parent)
    : QObject(parent)
{
    GuiThreadCheck::assertGuiThread("UnselectableButtonGroup");
}

void UnselectableButtonGroup::add(QAbstractButton *button)
{
    if (!button)
        return;
    button->setCheckable(true);
    m_list.append(button);
    connect(button, &QAbstractButton::clicked, this, [this, button] { actionPerformed(button); });
}

QList<QAbstractButton *> UnselectableButtonGroup::buttons() const
{
    QList<QAbstractButton *> result;
    for (const QPointer<QAbstractButton> &button : m_list) {
        if (button)
            result.append(button);
    }
    return result;
}

void UnselectableButtonGroup::actionPerformed(QAbstractButton *source)
{
    // clicked arrives after the button has toggled, so unchecked here means the user turned it off
    // and no other needs changing.
    if (!source->isChecked())
        return;
    // setChecked does not emit clicked, so this does not come back here.
    keepAtMostOneOn(m_list, source, [](const QPointer<QAbstractButton> &button) {
        if (button)
            button->setChecked(false);
    });
}

} // namespace orvella
