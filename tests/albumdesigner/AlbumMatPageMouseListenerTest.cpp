#include "albumdesigner/AlbumMatPageMouseListener.h"

#include "albumdesigner/AlbumStripWindowFixture.h"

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
    window().showLightTable();
    for (const QPoint &point : {inOpening(kEmpty), inOpening(QString()), m_view->pageRect(0).center()}) {
        QTest::mouseDClick(m_view, Qt::LeftButton, Qt::NoModifier, point);
        EXPECT_FALSE(onEditOrder()) << point.x() << "," << point.y();
        EXPECT_EQ(editor()->getImageData(), b);
    }
}

} // namespace
} // namespace orvella
