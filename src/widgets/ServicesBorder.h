#pragma once

#include <QSize>
#include <QString>

namespace orvella {

// The look of a "Services" button that tells whether services are chosen: a 2-pixel blue line
// when they are, a 1-pixel gray one when not. The thinner line gets one more pixel of padding, so
// the label stays where it is when the line changes.
class ServicesBorder
{
public:
    // The button's style sheet; padding is the vertical and horizontal padding beside the 2-pixel
    // line.
    static QString styleSheet(bool present, QSize padding);
};

} // namespace orvella
