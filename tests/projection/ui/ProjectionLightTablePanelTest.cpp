/*
 * Checks the image browser in the projection's template panel together with the window around it.
 * The fixture opens the window on the sofa with the chair as second image, shows the panel and
 * switches to its second tab, so both tests start with the browser in front. One test carries an
 * image from the strip to the canvas by drag and drop; the other works the browser's control row
 * and watches the window and the frame browser's row follow.
 */
#include "projection/ui/ProjectionLightTablePanel.h"

#include "albumdesigner/AlbumLightTable.h"
#include "canvas/ImageArea.h"
#include "image/ImageData.h"
#include "lighttable/ImageArrayTransfer.h"
#include "projection/ui/FullScreenProjection.h"
#include "projection/ui/ProjectionControlRow.h"
#include "projection/ui/ProjectionSalesDesigner.h"
#include "projection/ui/ProjectionTemplateThumbs.h"

#include "support/EventWait.h"
#include "support/DragEvents.h"
#include "support/ProjectionFixture.h"
#include "support/UiDriver.h"

#include <QComboBox>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class ProjectionLightTablePanelTest : public test::ProjectionFixture
{
protected:
    void SetUp() override
    {
        test::ProjectionFixture::SetUp();
        // The price list and both images are in place before the window is built on the project.
        ProjectionPreferences::setPriceListFile(listPath(*wallPrints));
        storeWall();
        m_sofa = addImage(QStringLiteral("Sofa"));
        // The chair is upright and green, so it differs from the sofa in shape as well as in name.
        m_chair = addImage(QStringLiteral("Chair"), QSize(4000, 6000), QColor(40, 160, 60));
        m_window = new FullScreenProjection(nullptr, *kit->project, m_sofa, [] {});
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.data()));
        test::click(test::findByToolTip(m_window.data(), QStringLiteral("More Options")));
        QTabBar *tabs = m_window->templatePanel()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    }

    void TearDown() override
    {
        // The window was given the fixture's project by reference, so it is deleted before the
        // base class takes that project down. Deleting through the QPointer does nothing if the
        // window is already gone.
        delete m_window.data();
        test::ProjectionFixture::TearDown();
    }

    ProjectionLightTablePanel &images() const { return *m_window->imagesBrowser(); }

    std::shared_ptr<ImageData> m_sofa;
    std::shared_ptr<ImageData> m_chair;
    QPointer<FullScreenProjection> m_window;
};

TEST_F(ProjectionLightTablePanelTest, AnImageDraggedFromTheBrowserOntoTheCanvasIsShown)
{
    ASSERT_EQ(m_window->templatePanel()->currentWidget(), &images());
    AlbumLightTable &strip = *images().getLightTable();
    ASSERT_TRUE(test::waitUntil([&] { return strip.model()->columnCount() == 2; }));
    int chair = -1;
    // No order of the images is assumed: both columns are clicked and the one that selects the
    // chair is remembered.
    for (int column = 0; column < 2; ++column) {
        QTest::mouseClick(strip.viewport(), Qt::LeftButton, {}, strip.visualRect(strip.model()->index(0, column)).center());
        if (strip.getSelectedImages() == AlbumLightTable::ImageList{m_chair})
            chair = column;
    }
    ASSERT_GE(chair, 0) << "a click selects the chair";
    // The loop ends with column 1 selected, so a chair found in column 0 has to be clicked again
    // before its selection is packed into the transfer.
    QTest::mouseClick(strip.viewport(), Qt::LeftButton, {}, strip.visualRect(strip.model()->index(0, chair)).center());
    const ImageArrayTransfer transfer(strip.getSelectedImages());
    QWidget &canvas = m_window->salesDesigner();
    const QPoint middle = canvas.rect().center();
    EXPECT_TRUE(test::dragMoveTo(&canvas, middle, &transfer));
    EXPECT_TRUE(test::dropAt(&canvas, middle, &transfer));
    // The drop must reach the window, the photo area on the canvas and the title alike.
    EXPECT_EQ(m_window->getProjectionImage(), m_chair);
    EXPECT_EQ(m_window->getProjectionArea()->getImageData(), m_chair);
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Projection Sales Tool: Chair.jpg"));
}

TEST_F(ProjectionLightTablePanelTest, TheOtherBrowsersTogglesFollowTheClickedOnesStay)
{
    ProjectionControlRow &clicked = images().controls();
    ProjectionControlRow &other = m_window->framesBrowser()->controls();
    // The clicks go to this row alone; the other row's buttons can change just by way of the
    // window.
    test::click(clicked.blackAndWhiteToggle());
    EXPECT_TRUE(m_window->isBW());
    EXPECT_TRUE(other.blackAndWhiteToggle()->isChecked());
    test::click(clicked.sepiaToggle());
    EXPECT_TRUE(m_window->isSepia());
    EXPECT_FALSE(m_window->isBW()) << "sepia turns black and white off";
    EXPECT_FALSE(clicked.blackAndWhiteToggle()->isChecked());
    EXPECT_TRUE(other.sepiaToggle()->isChecked());
    EXPECT_FALSE(other.blackAndWhiteToggle()->isChecked());

    // A size chosen in this browser's list is shown, with the tone, and the other list follows.
    QComboBox *sizes = clicked.sizeList();
    // Setting the index from code sends the same change signal as a choice by hand, so the window
    // reacts to it.
    sizes->setCurrentIndex(sizes->findText(QStringLiteral("16x20")));
    EXPECT_EQ(m_window->getCurrentSize()->toString(), QStringLiteral("16x20"));
    EXPECT_EQ(other.sizeList()->currentText(), QStringLiteral("16x20"));
    EXPECT_TRUE(m_window->isSepia());
}

} // namespace
} // namespace orvella
