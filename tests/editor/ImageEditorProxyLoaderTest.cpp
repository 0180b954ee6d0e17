/*
 * Checks how the editor shows an image whose proxy is not built yet: at once with a placeholder,
 * while a loader builds the proxy on another thread. The fixture suspends the importer so that
 * added images stay queued, and a gate can stop the loader inside a build until the test opens it.
 * Tests hold the gate, give the editor its list, look at the waiting state, then release and wait
 * for the loader to finish. Counters of thread violations and Qt warnings show whether work
 * strayed between threads.
 */
#include "editor/ImageEditor.h"

#include "base/SystemResources.h"
#include "base/UiUtils.h"
#include "editor/ImageDisplayPane.h"
#include "framework/GuiThreadCheck.h"
#include "image/CropSet.h"

#include "editor/ImageEditorProxyLoader.h"
#include "project/ImportTestKit.h"
#include "support/EventWait.h"
#include "support/HostileImages.h"
#include "support/QtThreadWarnings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace orvella {
namespace {

// Images still queued in a suspended generator, shown by an editor on a window of its own.
class ImageEditorProxyLoaderTest : public test::ImportTestKit
{
protected:
    // The importer is suspended before a photo is added, or it could build the proxy ahead of the
    // editor. The violation count is static and may already be above zero, so the tests compare
    // with the value taken here.
    void SetUp() override
    {
        ImportTestKit::SetUp();
        importer().suspendImport();
        host = std::make_unique<QWidget>();
        host->resize(1000, 700);
        editor = new ImageEditor(host.get());
        editor->resize(1000, 700);
        editor->setProject(m_project.get());
        host->show();
        violationsBefore = GuiThreadCheck::violationCount();
    }
    // The gate is removed and opened first, because a test that stopped early may have left the
    // loader blocked in it. The editor then lets go of the project before its window is deleted,
    // and the base fixture is taken down last.
    void TearDown() override
    {
        ImageEditorProxyLoader::setGateForTests({});
        release();
        importer().setStepObserverForTests({});
        editor->setProject(nullptr);
        host.reset();
        ImportTestKit::TearDown();
    }

    // Adds a 900x600 photo that is still in the importer's queue on return. A failed import is
    // recorded and gives null, so callers check the pointer before use.
    std::shared_ptr<ImageData> queued(const QString &name)
    {
        ImageResult<std::shared_ptr<ImageData>> added
            = m_project->importImage(photo(name, QSize(900, 600)), 1700000000000);
        EXPECT_TRUE(added.ok()) << added.errorMessage().toStdString();
        if (!added)
            return nullptr;
        EXPECT_TRUE(importer().contains(*added.value()));
        return added.value();
    }

    // The loader's gate: holds every proxy build until released.
    void hold()
    {
        ImageEditorProxyLoader::setGateForTests([this](const ImageData &) {
            // Counted before blocking, so a test can wait until the loader has arrived here and is
            // known to be held.
            entered.fetch_add(1);
            std::unique_lock lock(gateMutex);
            // The predicate covers spurious wake-ups and a release that came before the wait, in
            // which case the build passes straight through.
            opened.wait(lock, [this] { return released; });
        });
    }
    void release()
    {
        {
            const std::lock_guard lock(gateMutex);
            // Set under the mutex so that a waiter cannot miss it between testing the flag and
            // going to sleep. Nothing sets it back, so a second release from TearDown does no
            // harm.
            released = true;
        }
        opened.notify_all();
    }

    std::unique_ptr<QWidget> host;
    // Owned by the host window as its child, so it is gone once the host is reset.
    ImageEditor *editor = nullptr;
    int violationsBefore = 0;
    std::mutex gateMutex;
    std::condition_variable opened;
    bool released = false;
    // Raised on the loader's thread and read on the test's, hence atomic.
    std::atomic<int> entered = 0;
    test::QtThreadWarnings threadWarnings;
};

TEST_F(ImageEditorProxyLoaderTest, AQueuedImageShowsAtOnceWhileTheLoaderBuildsItsProxyOffTheGuiThread)
{
    const std::shared_ptr<ImageData> image = queued(QStringLiteral("a.jpg"));
    ASSERT_TRUE(image);
    // The gate has to be in place before the list is set, as that starts the loader.
    hold();
    editor->setImageList({image});
    ASSERT_EQ(editor->getImageData(), image) << "shown without waiting for the proxy";
    EXPECT_TRUE(editor->getImagePane()->proxyLoader().isPending());
    ASSERT_TRUE(test::waitUntil([this] { return entered.load() == 1; })) << "the loader runs";

    // The GUI thread keeps running its queue while the build is held.
    bool ran = false;
    // Queued on the GUI thread, so it runs only if that thread is free to process events while the
    // build is held.
    UiUtils::invokeLater([&ran] { ran = true; });
    EXPECT_TRUE(test::waitUntil([&ran] { return ran; }));
    EXPECT_TRUE(importer().contains(*image));
    EXPECT_TRUE(editor->getImagePane()->proxyLoader().isPending());
    EXPECT_FALSE(QFileInfo::exists(lowResOf(*image)));

    release();
    ASSERT_TRUE(test::waitUntil([&] { return !editor->getImagePane()->proxyLoader().isPending(); }))
        << "shown again once built";
    EXPECT_FALSE(importer().contains(*image));
    EXPECT_TRUE(QFileInfo::exists(lowResOf(*image)));
    // The 900x600 photo scaled to a width of 200: 600 * 200 / 900 = 133.3, cut to 133.
    EXPECT_EQ(image->getLowResImage().size(), QSize(200, 133));
    EXPECT_EQ(image->getCropSets().size(), 1) << "the generator gave the image its mask";
    EXPECT_EQ(GuiThreadCheck::violationCount(), violationsBefore);
    EXPECT_EQ(threadWarnings.seen(), 0);
}

TEST_F(ImageEditorProxyLoaderTest, AQueuedImagePaintsThePlaceholderAtOnceAndItsProxyOnceBuilt)
{
    const std::shared_ptr<ImageData> image = queued(QStringLiteral("a.jpg"));
    ASSERT_TRUE(image);
    hold();
    editor->setImageList({image});
    ImageDisplayPane *pane = editor->getImagePane();
    // Grabbing paints the pane right away, so the displayed image is the one used by this paint
    // and not by some later event.
    pane->grab();
    if (pane->getDisplayedImage().isNull())
        FAIL() << "the pane painted no picture";
    const QImage placeholder = SystemResources::getImageIcon(ImageData::getDefaultImage(), QString());
    EXPECT_EQ(pane->getDisplayedImage().size(), placeholder.size())
        << "the placeholder, painted before the proxy";

    release();
    ASSERT_TRUE(test::waitUntil([&] { return !editor->getImagePane()->proxyLoader().isPending(); }));
    // Grabs again on each poll, since the pane takes up the new picture when it paints.
    EXPECT_TRUE(test::waitUntil([&] {
        pane->grab();
        return pane->getDisplayedImage().size() == QSize(200, 133);
    })) << "then the proxy";
}

TEST_F(ImageEditorProxyLoaderTest, TheCropPanelWaitsForAQueuedImagesMasks)
{
    const std::shared_ptr<ImageData> image = queued(QStringLiteral("a.jpg"));
    ASSERT_TRUE(image);
    QAbstractButton *preview = editor->findChild<QAbstractButton *>(QStringLiteral("previewCrop"));
    if (!preview)
        FAIL() << "the editor has no crop panel";
    hold();
    editor->setImageList({image});
    EXPECT_FALSE(preview->isEnabled());
    release();
    ASSERT_TRUE(test::waitUntil([&] { return !editor->getImagePane()->proxyLoader().isPending(); }));
    EXPECT_TRUE(preview->isEnabled());
}

// Opened in the editor, a queued record whose original cannot hold its declared picture is
// refused by the loader's decode at once, told as the generator tells it, and leaves the project.
TEST_F(ImageEditorProxyLoaderTest,
       AQueuedImageWhoseOriginalIsTooSmallForItsPictureIsReportedCorruptAndRemoved)
{
    for (const test::HostileImage &hostile : test::hostileImages(test::kHostileUnderLimitSize)) {
        SCOPED_TRACE(hostile.name);
        const QString file
            = writeFile(QStringLiteral("camera/") + QLatin1String(hostile.name), hostile.bytes);
        const ImageResult<std::shared_ptr<ImageData>> added = m_project->importImage(file, 1700000000000);
        ASSERT_TRUE(added.ok()) << added.errorMessage().toStdString();
        const std::shared_ptr<ImageData> image = added.value();
        // Messages pile up over the loop's rounds, so the check below is for one more than this
        // count and not for a total of one.
        const int told = shownWithTitle(QStringLiteral("Image Is Corrupted!"));

        editor->setImageList({image});
        ASSERT_TRUE(test::waitUntil([&] { return !m_project->getImageData(image->getID()); }));
        ASSERT_TRUE(test::waitUntil([&] { return !editor->getImagePane()->proxyLoader().isPending(); }));
        EXPECT_EQ(shownWithTitle(QStringLiteral("Image Is Corrupted!")), told + 1);
        EXPECT_TRUE(test::ScriptedUser::current().shown().back().message.text.contains(
            QFileInfo(file).absoluteFilePath()));
        EXPECT_FALSE(QFileInfo::exists(lowResOf(*image)));
        EXPECT_TRUE(QFileInfo::exists(file));
    }
    EXPECT_EQ(GuiThreadCheck::violationCount(), violationsBefore);
}

TEST_F(ImageEditorProxyLoaderTest, SteppingThroughQueuedImagesDecodesNothingOnTheGuiThread)
{
    std::vector<std::shared_ptr<ImageData>> images;
    for (int index = 0; index < 6; ++index) {
        images.push_back(queued(QStringLiteral("%1.jpg").arg(index)));
        ASSERT_TRUE(images.back());
    }
    std::atomic<int> decodes = 0;
    std::atomic<int> onGui = 0;
    QThread *gui = QCoreApplication::instance()->thread();
    // The observer runs on the thread that does the step, so comparing the current thread with the
    // application's tells where a decode began.
    importer().setStepObserverForTests([&](const ImageData &, PassiveImageImporter::Step step) {
        if (step != PassiveImageImporter::Step::DecodeStarting)
            return;
        decodes.fetch_add(1);
        if (QThread::currentThread() == gui)
            onGui.fetch_add(1);
    });

    editor->setImageList(images);
    for (const std::shared_ptr<ImageData> &image : images) {
        editor->setImageData(image);
        // One pass of the event queue per image, without waiting for its proxy, so the steps
        // overtake the loader as quick clicks would.
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(test::waitUntil([&] {
        return std::none_of(
            images.begin(), images.end(), [&](const auto &image) { return importer().contains(*image); });
    }));
    ASSERT_TRUE(test::waitUntil([&] { return !editor->getImagePane()->proxyLoader().isPending(); }));
    // At least one decode per image, here 6. Without this lower bound the zero below would also
    // hold if nothing had been decoded.
    EXPECT_GE(decodes.load(), int(images.size()));
    EXPECT_EQ(onGui.load(), 0);
    EXPECT_EQ(GuiThreadCheck::violationCount(), violationsBefore);
    EXPECT_EQ(threadWarnings.seen(), 0);
}

} // namespace
} // namespace orvella
