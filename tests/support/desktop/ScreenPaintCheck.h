#pragma once

#include <QRect>

#include <gtest/gtest.h>

class QWidget;

namespace orvella::test {

class XServerView;

// Whether the screen shows the widget as it paints now: the X server's pixels of the widget's
// rectangle (or of the area in it) against what QWidget::grab paints, read again as paints on their
// way arrive, until the deadline. So a change that the widget was never repainted for fails, naming
// the widget; both pictures are then written beside the test executable.
::testing::AssertionResult showsWhatItPaints(const XServerView &screen,
                                             QWidget &widget,
                                             int deadlineMs = 30000,
                                             const QRect &area = QRect());

} // namespace orvella::test
