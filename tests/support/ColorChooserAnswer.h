#pragma once

#include "support/UiDriver.h"

#include <QColor>
#include <QString>

#include <memory>

namespace orvella::test {

// Answers the next colour chooser that shows (the program's OvColorChooser dialog) as a person
// does: either a click on the colour's cell of the chooser's palette and then "OK", or a click on
// "Cancel". A colour the palette does not hold fails the test and cancels the chooser. The watch
// keeps the title of the chooser it answered. GUI thread only.
class ColorChooserAnswer : public WindowWatch
{
public:
    static std::unique_ptr<ColorChooserAnswer> choose(const QColor &color);
    static std::unique_ptr<ColorChooserAnswer> cancel();

    // Null until a chooser was answered.
    virtual QString answeredTitle() const = 0;
};

} // namespace orvella::test
