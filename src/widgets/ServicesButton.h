#pragma once

#include <QSize>
#include <QString>

namespace orvella {

class CropSet;
class Order;

// The look of a "Services" button that tells whether services are chosen: a 2-pixel blue line
// when they are, a 1-pixel gray one when not. The thinner line gets one more pixel of padding, so
// the label stays where it is when the line changes.
class ServicesBorder
{
public:
    // The button's style sheet; padding is the vertical and horizontal padding beside the 2-pixel
    // line.
    static QString styleSheet(bool present, QSize padding);
    // Whether the order books services for the image: its own services text when not empty;
    // otherwise the crop mask's (may be null), where a missing text asks whether the mask has
    // print services and an empty one counts as none.
    static bool servicesPresent(const Order &order, const QString &imageKey, const CropSet *crop);
};

} // namespace orvella
