#pragma once

#include "image/ImageData.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace orvella::test {

// What a record's event list (getEvents) tells of its state: the size event comes first when
// there is one, then one text a quarter turn, of the turn's sign.

// The signed quarter turns, never reduced modulo 4.
inline int rotationCount(const ImageData &record)
{
    int count = 0;
    for (const QString &event : record.getEvents()) {
        if (event == QLatin1String("rotate 90"))
            ++count;
        else if (event == QLatin1String("rotate -90"))
            --count;
    }
    return count;
}

// The last size event's text; empty when there is none.
inline QString sizeEvent(const ImageData &record)
{
    const QStringList events = record.getEvents();
    if (!events.isEmpty() && events.first().startsWith(QLatin1String("size")))
        return events.first();
    return QString("");
}

} // namespace orvella::test
