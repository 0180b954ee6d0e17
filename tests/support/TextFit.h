#pragma once

#include <QStringList>

class QWidget;

namespace orvella::test {

// The texts of a shown window that a person cannot read whole: a label or a button (push, tool,
// check or radio) whose text, at the widget's font, is wider or taller than the widget, without
// word wrap to take it onto more lines. Hidden widgets and pictures are left out. Each finding
// names the window, the widget and its text. GUI thread.
class TextFit
{
public:
    TextFit() = delete;

    static QStringList overflowing(const QWidget *window);
};

} // namespace orvella::test
