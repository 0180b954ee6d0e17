// The compare view on a real desktop, under the window manager: opened from the main window's View
// menu by real input over a project of three photos, it covers the whole screen above the main
// window and shows the current group's first photo; the person's Right arrow steps its one pane to
// the next photo; Escape, or a click of its close button, closes it and gives the main window back.

#include "image/ImageData.h"
#include "lighttable/ImageCompare.h"
#include "lighttable/ImageCompareDisplayPanel.h"
#include "project/ImageProject.h"

#include "desktop/DesktopFixture.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"
#include "support/desktop/RealClick.h"
#include "support/desktop/RealInput.h"
#include "support/desktop/ScreenPaintCheck.h"
#include "support/desktop/XServerView.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

// Every wait of the road; it only guards against a hang, so a loaded machine passes.
constexpr int compareDeadlineMs = 120000;
constexpr int comparePhotos = 3;

class CompareViewDesktopTest : public DesktopFixture
{
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        ASSERT_TRUE(startOnDesktop(compareDeadlineMs));
        m_project = newProject(QStringLiteral("Smith"));
        for (int index = 0; index < comparePhotos; ++index) {
            const QString name = QStringLiteral("IMG_%1.JPG").arg(7301 + index);
            const std::shared_ptr<ImageData> photo = importCardPhoto(*m_project, name, cardLandscape(index));
            ASSERT_TRUE(photo);
            m_photos.push_back(photo);
        }
        ASSERT_TRUE(openOnWorker(m_project).isNull());
        window().showLightTable();
        ASSERT_TRUE(showForRealInput(compareDeadlineMs));
    }

    static ImageCompare *openedView()
    {
        for (QWidget *frame : QApplication::topLevelWidgets()) {
            if (frame->objectName() != QLatin1String("compareImages") || !frame->isVisible())
                continue;
            if (auto *view = frame->findChild<ImageCompare *>(QString(), Qt::FindDirectChildrenOnly))
                return view;
        }
        return nullptr;
    }

    // View > "Compare Images" chosen by real input: the view, shown where the window manager put it
    // and active; null, with the test failed, when it did not come.
    ImageCompare *openFromViewMenu()
    {
        EXPECT_TRUE(realMenuChoice(m_input,
                                   window(),
                                   {QStringLiteral("View"), QStringLiteral("Compare Images")},
                                   compareDeadlineMs));
        ImageCompare *view = nullptr;
        const bool shown = test::waitUntil(
            [&] {
                view = openedView();
                return view && m_screen.isManaged(view->getFrame()->winId());
            },
            compareDeadlineMs);
        EXPECT_TRUE(shown) << "View > Compare Images opened no managed compare view";
        if (!shown || !QTest::qWaitForWindowActive(view->getFrame(), compareDeadlineMs)) {
            ADD_FAILURE() << "the compare view never became active";
            return nullptr;
        }
        return view;
    }

    std::shared_ptr<ImageData> shownPhoto(const ImageCompare &view) const
    {
        return view.getShownPanes().empty() ? nullptr : view.getShownPanes().front()->getImageData();
    }

    std::shared_ptr<ImageProject> m_project;
    std::vector<std::shared_ptr<ImageData>> m_photos;
};

TEST_F(CompareViewDesktopTest, FromTheViewMenuItCoversTheScreenAboveTheMainWindowAndTakesTheArrowKeys)
{
    ImageCompare *view = openFromViewMenu();
    ASSERT_NE(view, nullptr);
    QWidget &frame = *view->getFrame();

    EXPECT_EQ(frame.frameGeometry(), frame.screen()->geometry());
    EXPECT_TRUE(m_screen.isStackedAbove(frame.winId(), window().winId()));
    ASSERT_EQ(view->getShownPanes().size(), 1U);
    EXPECT_EQ(shownPhoto(*view), m_photos.front());
    EXPECT_TRUE(showsWhatItPaints(m_screen, frame, compareDeadlineMs));

    m_input.tapKey(XK_Right);
    ASSERT_TRUE(test::waitUntil([&] { return shownPhoto(*view) == m_photos[1]; }, compareDeadlineMs))
        << "the Right arrow left the pane on "
        << (shownPhoto(*view) ? shownPhoto(*view)->getName().toStdString() : "nothing");
    EXPECT_TRUE(showsWhatItPaints(m_screen, frame, compareDeadlineMs));
}

TEST_F(CompareViewDesktopTest, EscapeOrTheCloseButtonGivesTheMainWindowBack)
{
    const struct
    {
        const char *name;
        bool escape;
    } closings[] = {{"Escape", true}, {"the close button", false}};
    for (const auto &closing : closings) {
        SCOPED_TRACE(closing.name);
        ImageCompare *view = openFromViewMenu();
        ASSERT_NE(view, nullptr);
        const QPointer<QWidget> frame = view->getFrame();
        if (closing.escape) {
            m_input.tapKey(XK_Escape);
        } else {
            auto *close = frame->findChild<QToolButton *>(QStringLiteral("compareClose"));
            ASSERT_NE(close, nullptr);
            ASSERT_TRUE(realClick(m_input, *close, compareDeadlineMs));
        }
        ASSERT_TRUE(test::waitUntil([&] { return frame.isNull(); }, compareDeadlineMs));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window(), compareDeadlineMs));
    }
}

} // namespace
} // namespace orvella::test
