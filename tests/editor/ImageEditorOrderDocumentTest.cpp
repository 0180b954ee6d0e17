// What the Edit/Order tab sets is what the order document carries to the lab: a crop as the
// photographer placed it, and the tone the "B&W" button ordered, whatever the lab's switches.

#include "editor/ImageDisplayPane.h"
#include "editor/ImageOrderThumbView.h"
#include "order/OrderData.h"

#include "editor/ImageEditorFixture.h"
#include "support/OrderDataBuilder.h"
#include "support/QuantityEntry.h"
#include "support/UiDriver.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace orvella {
namespace {

// Crop rectangles are fractions of the picture, so this allows for rounding of doubles on the way
// through decimal text and little more: one pixel of a 1000-pixel picture is 0.001, a million
// times larger.
constexpr double orderDocumentRectTolerance = 1e-9;

void expectSameRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), orderDocumentRectTolerance);
    EXPECT_NEAR(actual.y(), expected.y(), orderDocumentRectTolerance);
    EXPECT_NEAR(actual.width(), expected.width(), orderDocumentRectTolerance);
    EXPECT_NEAR(actual.height(), expected.height(), orderDocumentRectTolerance);
}

class ImageEditorOrderDocumentTest : public test::ImageEditorFixture
{
protected:
    // Returns false when the panel has no row for the size, and the missing field is then not
    // passed on. Callers wrap it in ASSERT_TRUE, since their later steps rest on the quantity.
    bool typeQuantity(const QString &sizeName, const QString &text)
    {
        ImageOrderQuickDisplay &panel = *editor()->getOrderDisplay();
        QLineEdit *field = test::quantityField(panel, sizeName);
        EXPECT_NE(field, nullptr) << sizeName.toStdString();
        return field && test::typeQuantity(panel, field, text);
    }

    // A press in the middle of the mask's rectangle, dragged by the step, as the mouse moves it.
    void dragCrop(const CropSet &crop, const QPoint &step)
    {
        ImageDisplayPane *pane = editor()->getImagePane();
        const QSizeF shown = pane->getCurrentImageDimension();
        // A fatal check ends just this helper, which is why the caller wraps it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_GT(shown.width(), 100);
        const QPointF centre = crop.getCropSetLocation()->center();
        // The centre is a fraction of the picture; the shown size turns it into pixels, and half
        // the margin is added for the pane's border. With a picture shown 400 pixels wide, 0.5
        // gives 200 plus MARGIN / 2.
        const QPoint start(ImageDisplayPane::MARGIN / 2 + int(centre.x() * shown.width()),
                           ImageDisplayPane::MARGIN / 2 + int(centre.y() * shown.height()));
        QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(pane, start + step / 2);
        // Positions are absolute, so this reaches the full step and the release at the same point
        // adds no shift. A step of -30 goes by -15, then -30.
        QTest::mouseMove(pane, start + step);
        QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, start + step);
    }

    // A click on the strip's thumbnail of that mask and size.
    void clickThumb(const std::shared_ptr<CropSet> &crop, const QString &sizeId)
    {
        ImageOrderThumbView *strip = editor()->getImageOrderThumbView();
        ASSERT_NE(strip, nullptr);
        for (ImageOrderThumbView::OrderThumb *thumb : strip->getThumbs()) {
            // Both keys are needed: a mask may carry several sizes, and a size may be ordered on
            // several masks. The mask is compared by pointer, so an equal copy would not match.
            if (thumb->getCropSet() == crop && thumb->getImageSize()->getID() == sizeId) {
                QTest::mouseClick(thumb, Qt::LeftButton);
                ASSERT_EQ(editor()->getCurrentCropSet(), crop);
                return;
            }
        }
        FAIL() << "no thumbnail of " << sizeId.toStdString();
    }

    // The lab's order document of the current order.
    std::unique_ptr<pugi::xml_document> orderDocument()
    {
        // Built anew from the order at the moment of the call, so call it after the edits to be
        // checked.
        OrderData data = test::OrderDataBuilder(kit->lab, kit->order()).build();
        return kit->order().getLabOrderXml(*kit->project, data, QString());
    }

    // The image's crop-set element of that mask in the document; empty when there is none.
    static pugi::xml_node cropSetElement(const pugi::xml_document &document, const CropSet &crop)
    {
        const std::string query
            = "//image-info/crop-set-list/crop-set[crop-set-id='" + std::to_string(crop.getId()) + "']";
        // No match gives a null node, which tests as false. A found node points into the document,
        // which must outlive it.
        return document.select_node(query.c_str()).node();
    }

    // Serves the order document and the record file alike, as both use these child names. A
    // missing child reads as 0, so a null node gives a zero rectangle instead of an error.
    static QRectF rectOf(const pugi::xml_node &cropSet)
    {
        const auto value = [&cropSet](const char *name) {
            return cropSet.child(name).text().as_double();
        };
        return QRectF(
            value("crop-set-x0"), value("crop-set-y0"), value("crop-set-width"), value("crop-set-height"));
    }

    // The rectangle of that mask as the image's record file holds it.
    static QRectF savedRect(ImageData &image, const CropSet &crop)
    {
        // Loaded from disk on each call, so it shows what was saved and not what the object in
        // memory holds. The checks are EXPECT because gtest's fatal ones need a void function.
        pugi::xml_document record;
        EXPECT_TRUE(record.load_file(QFile::encodeName(image.getDataFile()).constData()));
        const std::string query = "//crop-set[crop-set-id='" + std::to_string(crop.getId()) + "']";
        const pugi::xml_node saved = record.select_node(query.c_str()).node();
        EXPECT_TRUE(saved) << "the record holds the mask";
        return rectOf(saved);
    }
};

// Selecting a print again must not fit its crop anew. The rectangle read after the drag is the
// reference for the mask in memory, the record file and the order document.
TEST_F(ImageEditorOrderDocumentTest, AMovedCropStaysAsPlacedWhenAnotherPrintAndItsOwnAreSelected)
{
    // A second mask of the image holds a 4x6 print, made for that size.
    std::shared_ptr<CropSet> other;
    ASSERT_NO_FATAL_FAILURE(
        openEditorProject({QStringLiteral("a.jpg")}, [&](test::EditorTestProject &project) {
            const std::shared_ptr<ImageData> &image = project.images.front();
            other = std::make_shared<CropSet>(CropSet::getNewId(),
                                              std::make_shared<QRectF>(0.0, 0.0, 1.0, 1.0),
                                              CropSet::CROP_HORIZONTAL,
                                              CropSet::PARENT_EDIT_ORDER,
                                              0.0,
                                              1);
            other->setImageSizeID(QStringLiteral("4x6"));
            image->addCropSet(other, false);
            EXPECT_TRUE(project.order().updateQty(image, other, project.size(QStringLiteral("4x6")), 1));
        }));
    const std::shared_ptr<ImageData> image = kit->images.front();
    ASSERT_NO_FATAL_FAILURE(edit(image));
    // The first mask, chosen in the list of masks.
    const std::shared_ptr<CropSet> crop = image->getCropSets().first();
    auto *masks = editor()->findChild<QListWidget *>(QStringLiteral("cropSetList"));
    ASSERT_NE(masks, nullptr);
    ASSERT_EQ(masks->count(), 2);
    // visualItemRect is in viewport coordinates and the viewport receives the mouse events, so the
    // click goes there and not to the list itself.
    QTest::mouseClick(masks->viewport(), Qt::LeftButton, {}, masks->visualItemRect(masks->item(0)).center());
    ASSERT_EQ(editor()->getCurrentCropSet(), crop);

    // The mask's first size fits it: the largest 8x10 crop, centred; then it is moved left.
    ASSERT_TRUE(typeQuantity(QStringLiteral("8x10"), QStringLiteral("2")));
    // Copied by value, because the getter gives a pointer to the mask's own rectangle. Full height
    // leaves room at the sides: on a 3:2 picture a 10:8 crop is 1.25 / 1.5 = 0.833 wide, with
    // 0.083 free on either side.
    const QRectF fitted = *crop->getCropSetLocation();
    EXPECT_NEAR(fitted.center().x(), 0.5, 0.005);
    EXPECT_NEAR(fitted.height(), 1.0, 0.005);
    ASSERT_NO_FATAL_FAILURE(dragCrop(*crop, QPoint(-30, 0)));
    const QRectF moved = *crop->getCropSetLocation();
    // Fatal, since without a real shift the checks below would pass even if the selection fitted
    // the crop again.
    ASSERT_LT(moved.x(), fitted.x() - 0.01) << "the drag moved the crop";
    const QRectF otherRect = *other->getCropSetLocation();

    // Away first, then back: the crop must survive both losing the selection and getting it again.
    ASSERT_NO_FATAL_FAILURE(clickThumb(other, QStringLiteral("4x6")));
    ASSERT_NO_FATAL_FAILURE(clickThumb(crop, QStringLiteral("8x10")));

    ASSERT_NE(editor()->getOrderDisplay()->getCurrentImageSize(), nullptr);
    EXPECT_EQ(editor()->getOrderDisplay()->getCurrentImageSize()->getID(), QStringLiteral("8x10"));
    expectSameRect(*crop->getCropSetLocation(), moved);
    expectSameRect(savedRect(*image, *crop), moved);
    expectSameRect(*other->getCropSetLocation(), otherRect);
    const std::unique_ptr<pugi::xml_document> document = orderDocument();
    const pugi::xml_node written = cropSetElement(*document, *crop);
    ASSERT_TRUE(written) << "the order document holds the mask";
    expectSameRect(rectOf(written), moved);
    expectSameRect(rectOf(cropSetElement(*document, *other)), otherRect);
}

struct LabSwitches
{
    const char *name;
    bool printLevelServices;
    bool bwOnCropLevel;
};

class ImageEditorToneDocumentTest : public ImageEditorOrderDocumentTest,
                                    public ::testing::WithParamInterface<LabSwitches>
{
};

TEST_P(ImageEditorToneDocumentTest, BlackAndWhiteOnAPrintReachesItsLineOfTheOrderDocument)
{
    test::TestLabOptions options;
    options.printLevelServices = GetParam().printLevelServices;
    options.bwOnCropLevel = GetParam().bwOnCropLevel;
    ASSERT_NO_FATAL_FAILURE(openEditorProject({QStringLiteral("a.jpg")}, {}, test::makeTestLab(options)));
    const std::shared_ptr<ImageData> image = kit->images.front();
    ASSERT_NO_FATAL_FAILURE(edit(image));
    ASSERT_TRUE(typeQuantity(QStringLiteral("5x7"), QStringLiteral("1")));

    test::clickButton(editor(), QStringLiteral("B&W"));

    const std::shared_ptr<CropSet> crop = editor()->getCurrentCropSet();
    ASSERT_NE(crop, nullptr);
    EXPECT_TRUE(crop->isBlackAndWhite());
    const std::unique_ptr<pugi::xml_document> document = orderDocument();
    QStringList services;
    for (const pugi::xpath_node &node : document->select_nodes(
             "//image-info/image-sizes/image-size[size-id='5x7']/lab-crop-services/crop-service/id"))
        services << QString::fromUtf8(node.node().child_value());
    // The whole list is compared, so a missing or repeated service fails as much as a different
    // one.
    EXPECT_EQ(services, QStringList{QStringLiteral("20")});
}

INSTANTIATE_TEST_SUITE_P(LabSwitches,
                         ImageEditorToneDocumentTest,
                         ::testing::Values(LabSwitches{"PrintLevelAndCropLevel", true, true},
                                           LabSwitches{"PrintLevelOnly", true, false},
                                           LabSwitches{"CropLevelOnly", false, true},
                                           LabSwitches{"Neither", false, false}),
                         [](const ::testing::TestParamInfo<LabSwitches> &switches) {
                             // gtest appends this to the test's name and accepts letters, digits
                             // and underscores, which is why the names above have no spaces.
                             return std::string(switches.param.name);
                         });

} // namespace
} // namespace orvella
