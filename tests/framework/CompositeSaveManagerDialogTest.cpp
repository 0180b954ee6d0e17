// The save manager's wait with a parent: the "Finalizing Composites" dialog while background
// composite saves end, moved and repainted by the GUI thread.

#include "templates/CompositeSaveManager.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"

#include "support/CanvasFixture.h"
#include "support/EventWait.h"
#include "support/PaintCount.h"
#include "support/QtThreadWarnings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>

namespace orvella {
namespace {

// Tests of the shared save manager with a canvas page of their own. The manager outlives each
// test, so TearDown has to end its workers and take back the listener before the next test uses
// it.
class CompositeSaveManagerDialogTest : public test::CanvasFixture
{
protected:
    void TearDown() override
    {
        // The order matters: saving ends first, and the designer lets go of the page before the
        // page is destroyed, so it is not left with a pointer to a dead canvas.
        manager().waitForSaveFinish();
        manager().setSavedFilesListener({});
        m_designer->setDigitalCanvas(nullptr);
        m_page.reset();
        test::CanvasFixture::TearDown();
    }

    static CompositeSaveManager &manager() { return CompositeSaveManager::getSaveManager(); }

    // Looks the dialog up afresh by object name on each call, so no pointer to it is kept after it
    // closes. Null means that no such dialog exists at that moment.
    static QDialog *finalizing()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("FinalizingComposites"))
                return qobject_cast<QDialog *>(widget);
        }
        return nullptr;
    }

    std::unique_ptr<DigitalCanvas> m_page;
};

TEST_F(CompositeSaveManagerDialogTest, WithoutWorkersTheWaitReturnsAtOnceWithoutADialog)
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    bool dialogSeen = false;
    // Runs only when events are handled: inside the wait if that spins an event loop, otherwise in
    // the processEvents call below. Either way it must find no dialog.
    QTimer::singleShot(0, &window, [&dialogSeen] { dialogSeen = finalizing() != nullptr; });
    manager().waitForSaveFinish(&window);
    EXPECT_EQ(finalizing(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialogSeen);
}

TEST_F(CompositeSaveManagerDialogTest, TheDialogFollowsTheWrittenFilesAndGoesWhenTheWorkersEnd)
{
    test::QtThreadWarnings warnings;
    QWidget window;
    window.setGeometry(100, 100, 600, 400);
    window.show();
    m_page = canvas(4.0, 4.0, QSize(400, 400));
    Layer *layer = m_page->addLayer(QRectF(0.25, 0.25, 0.4, 0.3), QColor(0, 120, 0));
    layer->getFirstImageArea()->setShapeType(QStringLiteral("ellipse"));
    m_designer->setDigitalCanvas(m_page.get());

    // Shared between the GUI thread and the worker that calls the listener, hence atomic.
    std::atomic<bool> release{false};
    std::atomic<bool> held{false};
    manager().setSavedFilesListener([&](int written) {
        if (written != 1)
            return;
        held = true;
        // Ends the hold after 30 seconds even if nobody releases it, so a failure shows as failed
        // expectations and not as a hang.
        const QDeadlineTimer deadline(30000);
        while (!release.load() && !deadline.hasExpired())
            QThread::yieldCurrentThread();
    });
    manager().startSave(*m_designer);
    // From here on a worker is surely busy, so the wait below cannot return early for lack of one.
    ASSERT_TRUE(test::waitUntil([&held] { return held.load(); }));

    test::PaintCount paints;
    QSize size;
    QString title;
    bool modal = true;
    int maximum = -1;
    int value = -1;
    int paintsSeen = 0;
    std::function<void()> look;
    // Polls from the event loop by scheduling itself again: every 5 ms until the dialog shows,
    // then every 20 ms until the bar has been painted twice. The empty size marks the first sight
    // of the dialog, so its properties are read and the filter is installed just once.
    look = [&] {
        QDialog *dialog = finalizing();
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(5, &window, look);
            return;
        }
        auto *bar = dialog->findChild<QProgressBar *>();
        if (size.isEmpty()) {
            size = dialog->size();
            title = dialog->windowTitle();
            modal = dialog->isModal();
            maximum = bar ? bar->maximum() : -1;
            bar->installEventFilter(&paints);
        }
        // Two ticks of the bar's timer while the worker is held, then the worker goes on.
        if (paints.count < 2) {
            QTimer::singleShot(20, &window, look);
            return;
        }
        // Read before the release, while the count of written files still stands at one.
        value = bar->value();
        paintsSeen = paints.count;
        bar->removeEventFilter(&paints);
        release = true;
    };
    // Queued before the wait, which blocks this function; the polling runs on the events handled
    // inside it.
    QTimer::singleShot(0, &window, look);
    manager().waitForSaveFinish(&window);

    EXPECT_TRUE(release.load()) << "the wait ended only once the worker was let go";
    EXPECT_EQ(size, QSize(250, 50));
    EXPECT_EQ(title, QStringLiteral("Finalizing Composites"));
    EXPECT_FALSE(modal);
    EXPECT_EQ(maximum, 3);
    EXPECT_EQ(value, 1) << "the file the worker wrote before it was held";
    EXPECT_GE(paintsSeen, 2);
    EXPECT_TRUE(manager().getActiveThreads().empty());
    EXPECT_EQ(finalizing(), nullptr) << "the dialog is closed before the wait returns";
    EXPECT_EQ(warnings.seen(), 0);
}

} // namespace
} // namespace orvella
