/*
 * Checks that a compare pane shows the right picture while proxies are still being made in the
 * background. The importer is suspended before any photo is added, so images stay queued until a
 * pane asks for them; the tests then wait on the importer's queue and on the surface image. The
 * teardown also checks that no GUI thread violation and no Qt thread warning turned up along the
 * way.
 */
#include "lighttable/ImageCompare.h"

#include "base/AppState.h"
#include "framework/GuiThreadCheck.h"
#include "image/ImageData.h"
#include "lighttable/ImageCompareComparePanel.h"
#include "lighttable/ImageCompareDisplayPanel.h"
#include "project/PassiveImageImporter.h"

#include "project/ImportTestKit.h"
#include "support/EventWait.h"
#include "support/QtThreadWarnings.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Images still queued in a suspended generator, shown in a compare view of the project.
class ImageCompareProxyTest : public test::ImportTestKit
{
protected:
    void SetUp() override
    {
        ImportTestKit::SetUp();
        // Has to come before the first import, or the generator could finish a proxy before the
        // view is opened.
        importer().suspendImport();
        AppState::setProject(m_project.get());
        m_violations = GuiThreadCheck::violationCount();
    }
    void TearDown() override
    {
        // The view goes first, while its project is still set, so that the two checks below cover
        // its destruction as well. Deleting a null pointer is harmless if the test opened no view.
        delete m_frame.data();
        EXPECT_EQ(GuiThreadCheck::violationCount(), m_violations);
        EXPECT_EQ(m_warnings.seen(), 0);
        AppState::setProject(nullptr);
        ImportTestKit::TearDown();
    }

    std::shared_ptr<ImageData> queued(const QString &name)
    {
        ImageResult<std::shared_ptr<ImageData>> added
            = m_project->importImage(photo(name, QSize(900, 600)), 1700000000000);
        EXPECT_TRUE(added.ok()) << added.errorMessage().toStdString();
        // The expectation above does not end the function, so a failed import returns null here
        // and the test has to assert on the result.
        if (!added)
            return nullptr;
        EXPECT_TRUE(importer().contains(*added.value()));
        return added.value();
    }

    ImageCompare::ComparePanel *openOn(const std::shared_ptr<ImageData> &image)
    {
        auto *view = new ImageCompare({image}, nullptr, {});
        m_frame = view->getFrame();
        return view->getPane(0)->getSurface();
    }

    QPointer<QWidget> m_frame;
    test::QtThreadWarnings m_warnings;
    int m_violations = 0;
};

TEST_F(ImageCompareProxyTest, AQueuedImageShowsItsPlaceholderUntilItsProxyComes)
{
    const std::shared_ptr<ImageData> image = queued(QStringLiteral("a.jpg"));
    ASSERT_TRUE(image);
    ImageCompare::ComparePanel *surface = openOn(image);
    // Nothing in the test resumes the importer; opening the pane is what gets this image out of
    // the queue.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(lowResOf(*image)) && !importer().contains(*image); }));
    // A 900 x 600 photo scaled to a width of 200 is 133 high (133.3 rounded down). This size tells
    // the finished proxy from the placeholder.
    ASSERT_TRUE(waitUntil([&] { return surface->getImage().size() == QSize(200, 133); }))
        << "the proxy replaces the placeholder";
    EXPECT_EQ(surface->getImagePtr(), image);
}

TEST_F(ImageCompareProxyTest, AProxyThatComesAfterThePaneMovedOnIsNotShown)
{
    const std::shared_ptr<ImageData> first = queued(QStringLiteral("a.jpg"));
    const std::shared_ptr<ImageData> second = queued(QStringLiteral("b.jpg"));
    ASSERT_TRUE(first && second);
    ImageCompare::ComparePanel *surface = openOn(first);
    ImageCompare::DisplayPanel *pane = surface->parentWidget() ? static_cast<ImageCompare::DisplayPanel *>(
                                                                     surface->parentWidget())
                                                               : nullptr;
    ASSERT_NE(pane, nullptr);
    // Before the first load can report back, the pane moves on to the second image.
    pane->setSelectedImage(second);
    // Waits for both images to leave the queue, so that the late result for the first one has its
    // chance to overwrite the second.
    ASSERT_TRUE(waitUntil(
        [&] { return !importer().contains(*first) && !importer().contains(*second); }));
    // Both photos give proxies of the same size, so the size alone does not show which one
    // arrived; the image pointers below settle that.
    ASSERT_TRUE(waitUntil([&] { return surface->getImage().size() == QSize(200, 133); }));
    // Delivers results that are still posted before the final check.
    QCoreApplication::processEvents();
    EXPECT_EQ(surface->getImagePtr(), second);
    EXPECT_EQ(pane->getImageData(), second);
}

} // namespace
} // namespace orvella
