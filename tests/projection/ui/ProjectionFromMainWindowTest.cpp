/*
 * Runs the projection screen inside the real main window and checks what it leaves behind in the
 * project. The fixture stores one photo with its small pictures and opens the project;
 * openProjection then selects the photo, notes its mask ids and presses the button. Both tests
 * order prints by typing quantities, move to another size with the Up key, and close the screen,
 * once by Escape and once by closing the project. Afterwards the photo may hold just the masks
 * noted before plus those that were ordered, so m_masksBefore has to be filled before the screen
 * opens.
 */
#include "projection/ui/FullScreenProjection.h"

#include "base/settings/DataHome.h"
#include "base/settings/ProjectionPreferences.h"
#include "canvas/ImageArea.h"
#include "editor/ImageEditor.h"
#include "editor/ImageOrderThumbView.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "image/ImageUtils.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"

#include "shell/MainWindowFixture.h"
#include "support/EventWait.h"
#include "support/QuantityEntry.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace orvella {
namespace {

// The projection screen as the photographer reaches it: the main window with a project of one
// 6000 x 4000 photo of the demo lab, the light table's cell clicked, then " Projection ".
class ProjectionFromMainWindowTest : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        test::ScriptedUser::install();
        // The preferences are static and outlive a test, so values left by an earlier one are
        // cleared before this test sets its own.
        ProjectionPreferences::resetForTests();
        // Settings that need no adjusting, so no settings dialog opens.
        ProjectionPreferences::setArea(40, 30);
        // 1024 / 40 and 768 / 30 both give 25.6 pixels per unit of area, so the pixels are square.
        ProjectionPreferences::setResolution(1024, 768);
        start();
        m_project = newProject(QStringLiteral("Sales"));
        m_image = std::make_shared<ImageData>(m_project->getProjectDir(), QStringLiteral("sofa.jpg"),
                                              QStringLiteral("/photos/sofa.jpg"), 5, m_project.get());
        m_image->setImageID(QStringLiteral("id-sofa"));
        m_image->setHighResSize(QSize(6000, 4000));
        // Its proxy and its thumbnail, which the Edit/Order screen's prints are cut from.
        for (const auto &[folder, side] : {std::pair{DataHome::getLowResDir(m_project->getProjectDir()), 600},
                                           std::pair{DataHome::getThumbsDir(m_project->getProjectDir()), 150}}) {
            // The sides give 600 x 400 and 150 x 100, the same 3:2 shape as the 6000 x 4000 photo.
            // The files are named by the image id, so the id must be set before this loop.
            QImage picture(side, side * 2 / 3, QImage::Format_RGB32);
            picture.fill(QColor(200, 60, 40));
            ASSERT_TRUE(ImageUtils::saveJPEG(picture, QDir(folder).filePath(m_image->getImageID()), 0.95f).ok());
        }
        m_project->addImage(m_image);
        // The project is opened last, when the photo and its stored pictures are already part of
        // it.
        ASSERT_TRUE(openOnWorker(m_project).isNull());
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        ProjectionPreferences::resetForTests();
    }

    LightTable &lightTable() const { return *ImageMain::getLightTablePanel()->getLightTable(); }
    QPoint photoCell() const { return lightTable().visualRect(lightTable().model()->index(0, 0)).center(); }

    // Masks are compared by id in a set, so their order in the photo does not matter and the test
    // keeps no mask alive by noting it.
    QSet<qint64> maskIds() const
    {
        QSet<qint64> ids;
        for (const std::shared_ptr<CropSet> &mask : m_image->getCropSets())
            ids.insert(mask->getId());
        return ids;
    }

    // The photo's cell clicked, then " Projection ": the screen that opened. The photo's masks
    // from before are noted.
    FullScreenProjection *openProjection()
    {
        EXPECT_TRUE(test::waitUntil([this] { return !lightTable().getImages().empty(); }));
        QTest::mouseClick(lightTable().viewport(), Qt::LeftButton, {}, photoCell());
        // Noted after the click on the cell and before the button: whatever the click brings about
        // belongs to the baseline, and a mask made by the projection counts as new.
        m_masksBefore = maskIds();
        test::click(ImageMain::getLightTablePanel()->findChild<QPushButton *>(QStringLiteral("projection")));
        FullScreenProjection *shown = nullptr;
        // The window is found among the application's top-level widgets because the button hands
        // nothing back. If none becomes visible in time the result stays null, which the callers
        // assert against.
        EXPECT_TRUE(test::waitUntil([&shown] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *window = dynamic_cast<FullScreenProjection *>(widget); window && window->isVisible())
                    shown = window;
            }
            return shown != nullptr;
        }));
        return shown;
    }

    std::shared_ptr<ImageProject> m_project;
    std::shared_ptr<ImageData> m_image;
    QSet<qint64> m_masksBefore;
};

TEST_F(ProjectionFromMainWindowTest, TheEditOrderScreenShowsEachQuantityOrderedInTheProjection)
{
    // A QPointer turns null when the window is destroyed, which is how the test later sees that
    // Escape really ended it.
    QPointer<FullScreenProjection> projection = openProjection();
    ASSERT_TRUE(projection);
    ASSERT_GE(projection->sizeList()->count(), 2);
    struct Print
    {
        std::shared_ptr<CropSet> mask;
        std::shared_ptr<ImageSize> size;
        QString quantity;
    };
    std::vector<Print> ordered;
    for (const QString &quantity : {QStringLiteral("2"), QStringLiteral("3")}) {
        test::typeInto(projection->quantityField(), quantity);
        // The order is looked up under the mask and size shown at that moment, so the quantity has
        // to arrive before the Up key changes both. Pressing the key earlier would make the wait
        // ask about the next size.
        ASSERT_TRUE(test::waitUntil([&] {
            return m_project->getCurrentOrder()->getQty(*m_image, *projection->getProjectionArea()->getCropSet(),
                                                        *projection->getCurrentSize())
                   == quantity.toInt();
        }));
        ordered.push_back({projection->getProjectionArea()->getCropSet(), projection->getCurrentSize(), quantity});
        // The key is pressed after the second quantity too, so the screen has also moved on from
        // the last ordered size when it closes.
        test::pressKey(projection, Qt::Key_Up);
    }
    test::pressKey(projection, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&projection] { return projection.isNull(); }));

    // The photo double-clicked on the light table: the Edit/Order screen shows it.
    QTest::mouseClick(lightTable().viewport(), Qt::LeftButton, {}, photoCell());
    QTest::mouseDClick(lightTable().viewport(), Qt::LeftButton, {}, photoCell());
    ImageEditor &editor = *ImageMain::getImageEditor();
    ASSERT_TRUE(test::waitUntil([&] {
        return window().getTabbedPane()->currentWidget() == &editor && editor.getImageData() == m_image;
    }));
    // The expected masks are those from before plus the two that received quantities 2 and 3.
    QSet<qint64> kept = m_masksBefore;
    for (const Print &print : ordered)
        kept.insert(print.mask->getId());
    EXPECT_EQ(maskIds(), kept) << "no mask of a size only browsed";
    // The editor makes a strip of its own for each image it shows.
    const auto strip = [&editor] { return editor.getImageOrderThumbView()->getThumbs(); };
    ASSERT_TRUE(test::waitUntil([&] { return strip().size() >= ordered.size(); }));
    for (const Print &print : ordered) {
        SCOPED_TRACE(print.size->toString().toStdString());
        ImageOrderThumbView::OrderThumb *thumb = nullptr;
        // Mask and size must both match, as either alone could belong to another thumb in the
        // strip.
        for (ImageOrderThumbView::OrderThumb *shown : strip()) {
            if (shown->getCropSet() == print.mask && shown->getImageSize()->getID() == print.size->getID())
                thumb = shown;
        }
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(thumb->getQuantity(), print.quantity.toInt());
        // Clicking the thumb makes its mask the editor's current one, and the quantity field read
        // below is then the one for that mask and size.
        QTest::mouseClick(thumb, Qt::LeftButton);
        ASSERT_EQ(editor.getCurrentCropSet(), print.mask);
        QLineEdit *field = test::quantityField(*editor.getOrderDisplay(), print.size->toString());
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(test::waitUntil([&] { return field->text() == print.quantity; })) << field->text().toStdString();
    }
}

TEST_F(ProjectionFromMainWindowTest, ClosingTheProjectClosesTheProjectionFirst)
{
    QPointer<FullScreenProjection> projection = openProjection();
    ASSERT_TRUE(projection);
    test::typeInto(projection->quantityField(), QStringLiteral("1"));
    // The order must hold the print before the Up key is pressed, so that the first mask counts as
    // ordered and the second as browsed.
    ASSERT_TRUE(test::waitUntil([this] { return m_project->getCurrentOrder()->getTotalNumOrderedPrints() == 1; }));
    const std::shared_ptr<CropSet> ordered = projection->getProjectionArea()->getCropSet();
    test::pressKey(projection, Qt::Key_Up);
    // Just the number is kept, so the test itself holds no reference to the browsed mask.
    const qint64 browsed = projection->getProjectionArea()->getCropSet()->getId();

    // The project is closed while the projection is still open, so the screen has to go and drop
    // its browsed mask as part of the closing.
    ASSERT_TRUE(closeOnWorker());
    EXPECT_TRUE(projection.isNull()) << "the screen is gone before the project";
    EXPECT_FALSE(ImageMain::getLightTablePanel()->isProjectionSalesWindowShowing());
    EXPECT_FALSE(maskIds().contains(browsed)) << "the mask of the size only browsed is gone";
    EXPECT_EQ(maskIds(), m_masksBefore + QSet<qint64>{ordered->getId()});
}

} // namespace
} // namespace orvella
