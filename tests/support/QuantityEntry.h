#pragma once

#include "orderentry/ImageOrderQuickDisplay.h"

#include "support/EventWait.h"

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QTest>

namespace orvella::test {

// The quantity field of the Edit/Order panel's row whose name is sizeName; null when none shows.
inline QLineEdit *quantityField(const ImageOrderQuickDisplay &panel, const QString &sizeName)
{
    for (QLabel *label : panel.findChildren<QLabel *>()) {
        if (label->text() == sizeName)
            return qobject_cast<QLineEdit *>(label->buddy());
    }
    return nullptr;
}

// Types a quantity as a person does: a click on the field, its whole text selected and replaced by
// real key presses (an empty text deletes it), then waits until the panel's queued update has
// finished. False when it never finished.
inline bool typeQuantity(ImageOrderQuickDisplay &panel, QLineEdit *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
    return waitUntil([&panel] { return !panel.isUpdatePending(); });
}

} // namespace orvella::test
