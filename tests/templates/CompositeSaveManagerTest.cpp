/*
 * Tests the saving of a page whose mask files are written by worker threads while the document
 * itself is already in place when startSave() returns. The saving tests build a page with one
 * ellipse layer, start a save, wait for the workers and then look at the HR_ files in the page's
 * folder and at the warnings the scripted user was shown. One manager serves all the tests, so the
 * fixture waits for its workers and takes the listener away after each of them.
 */
#include "templates/CompositeSaveManager.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"

#include "support/CanvasFixture.h"
#include "support/EventWait.h"
#include "support/ScriptedUser.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace orvella {
namespace {

class CompositeSaveManagerTest : public test::CanvasFixture
{
protected:
    void TearDown() override
    {
        // Workers must be done before the page goes, since they write the files of its layers.
        manager().waitForSaveFinish();
        manager().setSavedFilesListener({});
        // The designer was given a bare pointer to the page, so it lets go of it before the page
        // is destroyed. A test that never called ellipsePage() has no page to detach.
        if (m_page)
            m_designer->setDigitalCanvas(nullptr);
        m_page.reset();
        test::CanvasFixture::TearDown();
    }

    static CompositeSaveManager &manager() { return CompositeSaveManager::getSaveManager(); }

    // The designer's current page with one ellipse layer: its area writes three mask files.
    DigitalCanvas &ellipsePage()
    {
        m_page = canvas(4.0, 4.0, QSize(400, 400));
        m_layer = m_page->addLayer(QRectF(0.25, 0.25, 0.4, 0.3), QColor(0, 120, 0));
        m_layer->getFirstImageArea()->setShapeType(QStringLiteral("ellipse"));
        m_designer->setDigitalCanvas(m_page.get());
        return *m_page;
    }

    QStringList highResFiles() const
    {
        return QDir(m_page->getCanvasDir()).entryList({QStringLiteral("HR_*")}, QDir::Files, QDir::Name);
    }

    // Waits on the calling worker thread, with a deadline, until its stop is asked.
    static bool waitForStopRequest()
    {
        const QDeadlineTimer deadline(30000);
        while (!manager().getStopRequest() && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        // Asked once more, because the loop also ends when the thirty seconds are over; false then
        // means that no stop came.
        return manager().getStopRequest();
    }

    // Owns the page; m_layer is a bare pointer to a layer on it and is of no use once the page is
    // reset.
    std::unique_ptr<DigitalCanvas> m_page;
    Layer *m_layer = nullptr;
};

TEST_F(CompositeSaveManagerTest, WithoutWorkersTheWaitsReturnAtOnceAndOtherThreadsCountNothing)
{
    manager().waitForSaveFinish();
    EXPECT_TRUE(manager().getActiveThreads().empty());
    int heard = 0;
    manager().setSavedFilesListener([&heard](int) { ++heard; });
    manager().incrementSavedFiles();
    EXPECT_EQ(heard, 0) << "the GUI thread is no worker";
    EXPECT_FALSE(manager().getStopRequest());
    // A thread the manager did not start is treated like the GUI thread: its count reaches no
    // listener and it sees no stop request.
    test::Worker other([] {
        CompositeSaveManager::getSaveManager().incrementSavedFiles();
        EXPECT_FALSE(CompositeSaveManager::getSaveManager().getStopRequest());
    });
    EXPECT_TRUE(test::waitUntil([&other] { return other.isFinished(); }));
    EXPECT_EQ(heard, 0);
}

TEST_F(CompositeSaveManagerTest, AWorkerWritesTheMasksTheSavedDocumentNames)
{
    DigitalCanvas &page = ellipsePage();
    manager().startSave(*m_designer);
    // Read before the wait on purpose: the name must be set by startSave() itself, as the document
    // already written refers to it, while the file may still be on its way.
    const QString mask = m_layer->getFirstImageArea()->getImageMaskFile();
    EXPECT_TRUE(mask.startsWith(page.getCanvasDir() + QStringLiteral("/HR_"))) << "named before the save";
    EXPECT_TRUE(QFileInfo::exists(page.getCanvasXmlFile()));
    manager().waitForSaveFinish();
    EXPECT_TRUE(manager().getActiveThreads().empty());
    EXPECT_TRUE(QFileInfo::exists(mask));
    EXPECT_EQ(highResFiles().size(), 3) << highResFiles().join(' ').toStdString();
    EXPECT_TRUE(test::ScriptedUser::current().shownTitled(QStringLiteral("Error Updating High-Resolution Image")).empty());
}

TEST_F(CompositeSaveManagerTest, ASecondSaveStopsTheRunningWorkerBetweenPassesAndWaitsForIt)
{
    ellipsePage();
    // The listener runs on the worker while the test reads these values on its own thread, hence
    // the atomics. The exchange in the listener yields true once, so just the first report is
    // held; the second save's worker passes straight through instead of waiting for a stop.
    std::atomic<bool> holdFirst{true};
    std::atomic<bool> firstWritten{false};
    std::atomic<bool> sawStop{false};
    std::atomic<int> filesAtStop{-1};
    manager().setSavedFilesListener([&](int written) {
        if (!holdFirst.exchange(false))
            return;
        firstWritten = true;
        sawStop = waitForStopRequest();
        filesAtStop = written;
    });
    manager().startSave(*m_designer);
    ASSERT_TRUE(test::waitUntil([&] { return firstWritten.load(); }));
    ASSERT_EQ(manager().getActiveThreads().size(), 1u);

    // The first worker is still held inside the listener and goes on when a stop is asked. This
    // call returns after that worker has ended, so sawStop and filesAtStop can be read right away,
    // and the count is still 1 of the three files.
    manager().startSave(*m_designer);
    EXPECT_TRUE(sawStop.load()) << "the first worker was asked to stop";
    EXPECT_EQ(filesAtStop.load(), 1);
    manager().waitForSaveFinish();
    EXPECT_EQ(highResFiles().size(), 3) << "the second save writes the masks again";
    EXPECT_TRUE(test::ScriptedUser::current().shownTitled(QStringLiteral("Error Updating High-Resolution Image")).empty())
        << "a stopped worker reports nothing";
}

TEST_F(CompositeSaveManagerTest, AFailingWorkerWarnsOnceAndTheSaveItselfStands)
{
    DigitalCanvas &page = ellipsePage();
    // The image mask's name is taken by a folder: its file cannot be written.
    const QString blocked = QDir(page.getCanvasDir()).filePath(QStringLiteral("HR_blocked"));
    // The folder holds another one, so a plain removal of the name cannot clear the way for the
    // file.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    m_layer->getFirstImageArea()->setImageMaskFile(blocked);
    manager().startSave(*m_designer);
    manager().waitForSaveFinish();
    const auto shown = test::ScriptedUser::current().shownTitled(QStringLiteral("Error Updating High-Resolution Image"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown.front().message.text.contains(QStringLiteral("the composite information  <p>was saved successfully")));
    EXPECT_TRUE(QFileInfo::exists(page.getCanvasXmlFile()));
}

} // namespace
} // namespace orvella
