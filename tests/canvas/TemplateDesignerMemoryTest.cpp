#include "canvas/TemplateDesigner.h"

#include "base/OutOfMemoryText.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"

#include "support/CanvasFixture.h"
#include "support/RecordingDesignerViews.h"

#include <pugixml.hpp>

#include <atomic>
#include <functional>
#include <mutex>
#include <new>

namespace orvella::test {
namespace {

// Views that keep each out-of-memory message whole, and whose next fit runs out of memory when
// asked to.
class MemoryViews : public RecordingDesignerViews
{
public:
    // The base class records what messages() returns, which the tests compare with the title. The
    // body text is kept here, and the lock shared with texts() allows the message to come from
    // another thread than the one reading it.
    void showOutOfMemoryError(const QString &title, const QString &message) override
    {
        RecordingDesignerViews::showOutOfMemoryError(title, message);
        std::lock_guard lock(m_textsMutex);
        m_texts << message;
    }

    void revalidateCanvasSize() override
    {
        // exchange reads and clears the flag in one step, so a request fails a single fit and the
        // fits after it run normally.
        if (failNextFit.exchange(false))
            throw std::bad_alloc();
    }

    QStringList texts() const
    {
        std::lock_guard lock(m_textsMutex);
        return m_texts;
    }

    std::atomic<bool> failNextFit{false};

private:
    mutable std::mutex m_textsMutex;
    QStringList m_texts;
};

// A layer whose document cannot be built while it is hungry, as when memory runs out mid-save.
class HungryLayer : public Layer
{
public:
    using Layer::Layer;

    void appendXML(pugi::xml_node parent, bool identity, bool imageData) override
    {
        // Throwing before the base class is called means that this layer leaves no half-built
        // element under parent.
        if (hungry)
            throw std::bad_alloc();
        Layer::appendXML(parent, identity, imageData);
    }

    bool hungry = false;
};

// A hungry layer added to the canvas while it still eats.
HungryLayer *addHungryLayer(DigitalCanvas &canvas)
{
    // The canvas takes ownership through the unique_ptr, so the returned pointer is only borrowed.
    // The static_cast relies on addLayer returning the very object it was given.
    auto *layer = static_cast<HungryLayer *>(
        canvas.addLayer(std::make_unique<HungryLayer>(&canvas,
                                                      canvas.getNextLayerSequenceNum(),
                                                      QRectF(0.1, 0.1, 0.3, 0.3),
                                                      AppState::getProject(),
                                                      Qt::red)));
    layer->hungry = true;
    return layer;
}

// Told of the written composite while the preview is made, and out of memory there.
class HungryListener : public TemplateDesigner::CompositeUpdatedListener
{
public:
    void compositeUpdated(DigitalCanvas &) override { throw std::bad_alloc(); }
};

class TemplateDesignerMemoryTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_designer->setContainer(&m_views);
        m_designer->setCanvas(canvas(10, 8, QSize(1000, 800)));
        ASSERT_TRUE(m_designer->getContainer() && !m_designer->isRenderingInstance());
    }

    // The designer holds the address of m_views, a member of this fixture, so the container is
    // cleared before the fixture goes away.
    void TearDown() override
    {
        m_designer->closeCanvas();
        m_designer->setContainer(nullptr);
        CanvasFixture::TearDown();
    }

    MemoryViews m_views;
};

TEST_F(TemplateDesignerMemoryTest, EachOperationShowsItsOwnMessageWithTheMemoryAdvice)
{
    struct Case
    {
        const char *operation;
        std::function<void(TemplateDesigner &, DigitalCanvas &)> runOutOfMemory;
        QString title;
        QString opening;
    };
    HungryListener listener;
    const Case cases[] = {
        {"save",
         [](TemplateDesigner &designer, DigitalCanvas &canvas) {
             HungryLayer *layer = addHungryLayer(canvas);
             canvas.setCanvasModified(true);
             EXPECT_FALSE(designer.saveComposite(false));
             // The layer stays on the canvas for the next cases. Left hungry, it would fail the
             // preview case while the document is built, and the save message would appear in
             // place of the thumbnail one.
             layer->hungry = false;
         },
         QStringLiteral("Unable to Save Composite"),
         QStringLiteral("<html>There is not enough available memory to save the current composite. <p>")},
        {"preview",
         [&listener](TemplateDesigner &designer, DigitalCanvas &canvas) {
             designer.addCompositeUpdatedListener(&listener);
             canvas.setCanvasModified(true);
             EXPECT_FALSE(designer.saveComposite(false));
             designer.removeCompositeUpdatedListener(&listener);
         },
         QStringLiteral("Error Updating Thumbnail"),
         QStringLiteral("<html>There was not enough memory to update this composite's thumbnail <p>")},
        {"zoom",
         [this](TemplateDesigner &designer, DigitalCanvas &) {
             m_views.failNextFit = true;
             designer.zoomIn();
             // A zoom in that succeeds goes from 1.0 to 2.0, as the last test shows, so 1.0 here
             // means that the failed step was undone.
             EXPECT_FLOAT_EQ(designer.getZoom(), 1.0f) << "the zoom goes back";
         },
         QStringLiteral("Zoom Operation Failed"),
         QStringLiteral("<html>There is not enough available memory to perform the requested zoom <p>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        // The views are shared by the cases, so messages are counted from here. The ASSERT on the
        // count also stops the test before back() could be called on an empty list.
        const qsizetype before = m_views.messages().size();
        c.runOutOfMemory(*m_designer, *m_designer->getDigitalCanvas());
        ASSERT_EQ(m_views.messages().size(), before + 1);
        EXPECT_EQ(m_views.messages().back(), c.title);
        EXPECT_TRUE(m_views.texts().back().startsWith(c.opening)) << m_views.texts().back().toStdString();
        EXPECT_TRUE(m_views.texts().back().endsWith(OutOfMemoryText::allocateMoreMemory()));
        EXPECT_TRUE(m_designer->hasRunOutOfMemory());
    }
}

// The canvas is not marked modified again before the second save, so the retry works from the flag
// that the failed save left set.
TEST_F(TemplateDesignerMemoryTest, AFailedSaveLeavesTheCompositeToBeSavedAgain)
{
    DigitalCanvas &canvas = *m_designer->getDigitalCanvas();
    HungryLayer *layer = addHungryLayer(canvas);
    canvas.setCanvasModified(true);
    EXPECT_FALSE(m_designer->saveComposite(false));
    EXPECT_TRUE(canvas.isCanvasModified());
    layer->hungry = false;
    EXPECT_TRUE(m_designer->saveComposite(false)) << "memory back, the next save goes through";
}

TEST_F(TemplateDesignerMemoryTest, OutOfMemoryOutsideASaveOrAZoomShowsNothing)
{
    m_designer->zoomIn();
    ASSERT_FLOAT_EQ(m_designer->getZoom(), 2.0f);
    // Called with no save or zoom under way: the designer notes that memory ran out but shows
    // nothing, and the finished zoom is not rolled back to 1.0.
    m_designer->showOutOfMemoryError();
    EXPECT_TRUE(m_views.messages().isEmpty());
    EXPECT_FLOAT_EQ(m_designer->getZoom(), 2.0f) << "a zoom done keeps";
    EXPECT_TRUE(m_designer->hasRunOutOfMemory());
}

} // namespace
} // namespace orvella::test
