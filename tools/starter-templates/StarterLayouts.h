#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

namespace orvella::starter {

// A caption of a layout: its text and font, and the top and height of its line as page fractions;
// the text is fitted to that height and centred across the page.
struct Caption
{
    QString text;
    QString fontFamily;
    QColor color;
    double top = 0.0;
    double height = 0.0;
};

// One template the installation ships: its folder name, its name in the browser, its group, its
// page in inches, its photo areas in page fractions (the first may carry a drop shadow), and its
// captions. A lab template names its lab and the print size it is ordered at.
struct Layout
{
    QString folder;
    QString name;
    QString group;
    double width = 0.0;
    double height = 0.0;
    QColor background;
    std::vector<QRectF> areas;
    bool shadowOnFirstArea = false;
    std::vector<Caption> captions;
    QString labId;
    QString defaultPrintSize;
};

// The photographer's starter library, in browser order.
std::vector<Layout> libraryLayouts();
// The demo lab's own product templates.
std::vector<Layout> demoLabLayouts(const QString &labId);

} // namespace orvella::starter
