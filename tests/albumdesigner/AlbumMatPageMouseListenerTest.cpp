/*
 * Sends mouse clicks to the strip of an album shown in a window and checks which view answers
 * them. Results are read from the window's state, such as the current order, the editor's image
 * and crop set, and from a RecordingAlbumViews that lists the full-screen calls as text. The
 * cursor is checked after a click too, since a wait cursor must not stay behind.
 */
#include "albumdesigner/AlbumMatPageMouseListener.h"

#include "albumdesigner/AlbumStripWindowFixture.h"
#include "support/RecordingAlbumViews.h"

#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class AlbumMatPageMouseListenerTest : public test::AlbumStripWindowFixture
{
};

TEST_F(AlbumMatPageMouseListenerTest, ADoubleClickOnAFilledOpeningEditsItsImageWithTheOpeningsCropMask)
{
    const std::shared_ptr<ImageData> a = kit->images.front();
    // The crop set has to differ beforehand, otherwise the equality after the double click would
    // hold without the click having set anything.
    ASSERT_NE(editor()->getCurrentCropSet(), m_albumCrop);

    QTest::mouseDClick(m_view, Qt::LeftButton, Qt::NoModifier, inOpening(kFilled));

    EXPECT_TRUE(onEditOrder());
    EXPECT_EQ(editor()->getImageData(), a);
    EXPECT_EQ(editor()->getCurrentCropSet(), m_albumCrop);
    EXPECT_EQ(m_view->cursor().shape(), Qt::ArrowCursor) << "the wait cursor goes again";
}

TEST_F(AlbumMatPageMouseListenerTest, ADoubleClickElsewhereOpensNothing)
{
    const std::shared_ptr<ImageData> b = kit->images.back();
    edit(b);
    // The editor keeps the other image while the light table is in front, so an unwanted opening
    // would show both as a change of order and as a change of image.
    window().showLightTable();
    for (const QPoint &point : {inOpening(kEmpty), inOpening(QString()), m_view->pageRect(0).center()}) {
        QTest::mouseDClick(m_view, Qt::LeftButton, Qt::NoModifier, point);
        EXPECT_FALSE(onEditOrder()) << point.x() << "," << point.y();
        EXPECT_EQ(editor()->getImageData(), b);
    }
}

TEST_F(AlbumMatPageMouseListenerTest, AShiftClickShowsTheSpreadInTheDesignerOrInAWindowOfItsOwn)
{
    struct Case
    {
        const char *name;
        bool inDesigner;
        Qt::KeyboardModifiers modifiers;
        bool doubleClick;
        QStringList calls;
    };
    const Case cases[] = {
        {"Shift and click outside the designer",
         false,
         Qt::ShiftModifier,
         false,
         {"showMatFullScreenNonDesigner 1"}},
        {"Shift and click in the designer",
         true,
         Qt::ShiftModifier,
         false,
         {"showMatFullScreen 1", "repaintFullScreenAlbumDesigner"}},
        {"a double click in the designer",
         true,
         Qt::NoModifier,
         true,
         {"showMatFullScreen 1", "repaintFullScreenAlbumDesigner"}},
        {"a plain click", false, Qt::NoModifier, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case starts with an empty call list, so calls of one case can't
        // be counted in the next.
        test::RecordingAlbumViews views;
        views.inDesigner = c.inDesigner;
        if (c.doubleClick)
            QTest::mouseDClick(m_view, Qt::LeftButton, c.modifiers, inOpening(kFilled));
        else
            QTest::mouseClick(m_view, Qt::LeftButton, c.modifiers, inOpening(kFilled));
        EXPECT_EQ(views.calls, c.calls);
        EXPECT_FALSE(onEditOrder()) << "the designer's double click opens no editor";
        EXPECT_EQ(m_view->cursor().shape(), Qt::ArrowCursor);
    }
}

} // namespace
} // namespace orvella
