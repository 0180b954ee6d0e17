#pragma once

#include "canvas/DigitalCanvas.h"

#include "support/DesignerFixture.h"
#include "support/UiDriver.h"

#include <QMetaObject>

#include <functional>
#include <memory>

namespace orvella::test {

// A new 10 x 8 composite, its background covering the page, made by File > "New Composite" of
// the designer window, and the way to work a modal tool window opened over it. Header only.
class DesignerToolFixture : public DesignerFixture
{
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        m_canvas = newComposite(QStringLiteral("Tools"));
        ASSERT_NE(m_canvas, nullptr);
    }

    // Calls open, which shows the modal window of the title and returns once it closes; the step
    // works the window meanwhile, and what it leaves open is closed.
    static void whileShown(const QString &title,
                           const std::function<void()> &open,
                           const std::function<void(QWidget *)> &step)
    {
        bool ran = false;
        const std::unique_ptr<WindowWatch> watch = whenWindowShows(title, [&](QWidget *window) {
            ran = true;
            step(window);
            if (window->isVisible())
                QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
        });
        open();
        EXPECT_TRUE(ran) << title.toStdString();
    }

    DigitalCanvas *m_canvas = nullptr;
};

} // namespace orvella::test
