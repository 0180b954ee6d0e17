#pragma once

#include <QPoint>
#include <QStringList>

#include <gtest/gtest.h>

class QMainWindow;
class QMenu;
class QWidget;

namespace orvella::test {

class RealInput;

// A click of the left button as the person makes it, by real input: the pointer moved onto the
// point of the widget (its middle unless given), pressed and released there. Success once the
// widget or one of its children has been given the press and the program has seen the release,
// within the deadline; the failure says which widget took the press instead, or which modal
// window kept it from the widget (one that showed before the click arrived). The widget's window
// must be shown where the window manager put it.
::testing::AssertionResult
realClick(RealInput &input, QWidget &widget, int deadlineMs, QPoint at = QPoint(-1, -1));

// The window's menu bar title and then each item of the path ({"Tools", "Proofing"}) clicked by
// real input; the mnemonic marks ("&") of their texts left out. A disabled or missing one fails
// by its text.
::testing::AssertionResult
realMenuChoice(RealInput &input, QMainWindow &window, const QStringList &path, int deadlineMs);

// Each item of the path clicked by real input in the pop-up menu as it shows, then in the submenu
// the item before opened ({"Tools", "Rename"}); fails as realMenuChoice does.
::testing::AssertionResult
realPopupChoice(RealInput &input, QMenu &popup, const QStringList &path, int deadlineMs);

} // namespace orvella::test
