/*
 * Drives the overlays panel through its own controls and checks that each change lands in the
 * OrderOverlays object it was built on. The model must outlive the panel, so it is declared first.
 * A second model, built with false, shows the smaller form of the panel.
 */
#include "order/ui/OrderOverlaysPanel.h"

#include "order/OrderOverlays.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(OrderOverlaysPanelTest, ControlsWriteBackAndTheStudioTypeDisablesThePersonalizedPanel)
{
    OrderOverlays overlay(true);
    OrderOverlaysPanel panel(overlay, nullptr);
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Overlays"));
    EXPECT_EQ(panel.size(), QSize(400, 348));
    EXPECT_EQ(overlay.getValue(QStringLiteral("type")), QStringLiteral("Studio"))
        << "the panel stores its defaults";
    EXPECT_FALSE(panel.detailsPanel()->isEnabled());

    panel.choice(QStringLiteral("type"))->setCurrentText(QStringLiteral("Personalized"));
    EXPECT_EQ(overlay.getValue(QStringLiteral("type")), QStringLiteral("Personalized"));
    EXPECT_TRUE(panel.detailsPanel()->isEnabled());

    panel.choice(QStringLiteral("application"))->setCurrentText(QStringLiteral("Silver Foil"));
    // With this application there is no colour to choose: the choice is disabled and index -1
    // means no entry is selected.
    EXPECT_FALSE(panel.choice(QStringLiteral("color"))->isEnabled());
    EXPECT_EQ(panel.choice(QStringLiteral("color"))->currentIndex(), -1);
    EXPECT_EQ(panel.choice(QStringLiteral("position"))->currentText(), QStringLiteral("Lower Right"));

    panel.textLine(QStringLiteral("text-line-2"))->setText(QStringLiteral("Est. 1990"));
    EXPECT_EQ(overlay.getValue(QStringLiteral("text-line-2")), QStringLiteral("Est. 1990"));
    panel.saveAndClose();
    EXPECT_FALSE(panel.isVisible());

    OrderOverlays standard(false);
    OrderOverlaysPanel standardPanel(standard, nullptr);
    EXPECT_EQ(standardPanel.size(), QSize(400, 327));
    // Here a null result is the expected answer: this form has no shadow choice, and it is 21
    // pixels lower (348 against 327).
    EXPECT_EQ(standardPanel.choice(QStringLiteral("shadow")), nullptr);
}

} // namespace
} // namespace orvella
