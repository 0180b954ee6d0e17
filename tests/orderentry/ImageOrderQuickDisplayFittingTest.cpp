/*
 * Runs the quantities panel inside an editor and checks how it fits a crop mask to a print size or
 * package, and how it keeps the order's services and lines in step with the mask. A test calls
 * makeProject, then showImage, and only then uses panel() and crop(), which read the editor's
 * current state. Fitting results are looked for in several places: the mask, the editor's cropper
 * and the image record on disk. In the service tests the quantity is entered in the order first
 * and the panel is told afterwards, because updateServices works on an order that already holds
 * the new quantity.
 */
#include "orderentry/ImageOrderQuickDisplay.h"

#include "base/AppState.h"
#include "editor/CropSetCropper.h"
#include "editor/ImageEditor.h"
#include "editor/PackageCropSetCropper.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/Package.h"
#include "order/Order.h"
#include "orderentry/CropTypeOrder.h"

#include "support/EditorTestProject.h"
#include "support/OrderTestProject.h"
#include "support/ProjectFixture.h"
#include "support/ScriptedUser.h"

#include <QFile>
#include <QRectF>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvella {
namespace {

using test::ScriptedUser;

// Rectangles are fractions of the image, so this allows 15 pixels on a 3000 pixel side. The
// expected values in the tables are rounded to four digits.
constexpr double fitTolerance = 0.005;

// Checks the four values separately and without stopping, so a failure shows whether the position,
// the size or both are off.
void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), fitTolerance);
    EXPECT_NEAR(actual.y(), expected.y(), fitTolerance);
    EXPECT_NEAR(actual.width(), expected.width(), fitTolerance);
    EXPECT_NEAR(actual.height(), expected.height(), fitTolerance);
}

// A rectangle's width-to-height ratio on an image of that many pixels.
double pixelRatio(const QRectF &rect, const QSize &image)
{
    // Fractions of width and height cannot be compared directly on an image that is not square. On
    // 2000 x 3000 pixels, 0.9 x 0.4 is 1800 x 1200 pixels, a ratio of 1.5.
    return rect.width() * image.width() / (rect.height() * image.height());
}

// The editor over a project of the test lab with its crop panel shown, and the quantities panel it
// owns; one image at a time, with one crop mask.
class ImageOrderQuickDisplayFittingTest : public test::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        ScriptedUser::install();
    }

    // The order matters: the editor and AppState hold plain pointers to the project, which the kit
    // owns. Releasing the kit first would leave both pointing at a destroyed project.
    void TearDown() override
    {
        m_editor.reset();
        AppState::setProject(nullptr);
        m_kit.reset();
        ProjectFixture::TearDown();
    }

    // Can be called again within a test, as the table loops do, and so first takes down the
    // previous editor and project in the same order as TearDown. The name becomes the project
    // folder, and rows of one table have different names so that they do not share files.
    void makeProject(const QString &name, const test::TestLabOptions &options = {})
    {
        m_editor.reset();
        AppState::setProject(nullptr);
        m_kit = std::make_unique<test::OrderTestProject>(projectFolder(name), options);
        AppState::setProject(m_kit->project.get());
        m_editor = std::make_unique<ImageEditor>(nullptr);
        m_editor->resize(900, 700);
        QWidget *crops = m_editor->buildCropsPanel();
        // A failed ASSERT leaves this helper only, not the test that called it.
        ASSERT_NE(crops, nullptr);
        m_editor->show();
        crops->show();
        m_editor->setProject(m_kit->project.get());
    }

    // An image of that size with one Edit/Order mask, shown in the editor; its proxy has the
    // image's own proportions.
    std::shared_ptr<ImageData>
    showImage(const QSize &pixels, int cropType, const QRectF &rect, double rotation = 0.0)
    {
        // The image is described by hand: the size set below stands in for reading a picture, and
        // the proxies are written at a quarter of it, 750 x 500 for a 3000 x 2000 image. They are
        // written before the image reaches the project and the editor.
        auto image = std::make_shared<ImageData>(m_kit->project->getProjectDir(),
                                                 QStringLiteral("IMG_0001.jpg"),
                                                 QString(),
                                                 1,
                                                 m_kit->project.get());
        image->setImageID(QStringLiteral("id-IMG_0001"));
        image->setHighResSize(pixels);
        test::EditorTestProject::writeProxies(*image, pixels / 4, 0);
        m_kit->project->addImage(image, false);
        image->addCropSet(std::make_shared<CropSet>(CropSet::getNewId(),
                                                    std::make_shared<QRectF>(rect),
                                                    cropType,
                                                    CropSet::PARENT_EDIT_ORDER,
                                                    rotation,
                                                    1),
                          false);
        // From these two calls on, the new mask is the editor's current one, which crop() and the
        // panel then give back.
        m_editor->setImageData(image);
        m_editor->updateCropSetList();
        return image;
    }

    // The panel belongs to the editor, so the pointer is good until the next makeProject or
    // TearDown.
    ImageOrderQuickDisplay *panel() const { return m_editor->getImageOrderQuickDisplay(); }
    std::shared_ptr<CropSet> crop() const { return m_editor->getCurrentCropSet(); }
    std::shared_ptr<ImageSize> size(const char *id) const { return m_kit->size(QString::fromLatin1(id)); }

    // The record's masks as written.
    static std::vector<std::shared_ptr<CropSet>> savedCrops(ImageData &image)
    {
        // Reads the file anew, so only what was really written counts. Each child of crop-sets is
        // tried whatever its element name, and one that cannot be read is left out; callers
        // therefore check the number of masks before using the first.
        pugi::xml_document document;
        EXPECT_TRUE(document.load_file(QFile::encodeName(image.getDataFile()).constData()));
        std::vector<std::shared_ptr<CropSet>> crops;
        for (const pugi::xpath_node &node : document.select_nodes("//crop-sets/*")) {
            IoResult<std::shared_ptr<CropSet>> read = CropSet::openCropSetNode(node.node());
            if (read)
                crops.push_back(read.value());
        }
        return crops;
    }

    // Declared before the editor, so that the editor is also destroyed first if the members go
    // without TearDown.
    std::unique_ptr<test::OrderTestProject> m_kit;
    std::unique_ptr<ImageEditor> m_editor;
};

// Both have sides of 3 to 2. The landscape one as a whole is already a lying 4x6, while on the
// portrait one a lying 4x6 fills the width and 0.4444 of the height.
const QSize portrait(2000, 3000);
const QSize landscape(3000, 2000);

TEST_F(ImageOrderQuickDisplayFittingTest, ASizeFitsTheMaskAndAnUnfittingCropIsResetToTheLargest)
{
    // A 4x6 across a portrait image, 0.95 wide: fitted to 0.9 x 0.4 at the same centre.
    const QRectF fitted(0.05, 0.3, 0.9, 0.4);
    // A kept mask changes one side about its centre: 1900 x 1200 pixels narrows to 1800 x 1200,
    // while the standing 1200 x 1600 grows to 1200 x 1800. A reset takes the largest centred crop
    // instead. For a lying 5x7 on the landscape image that is 2800 x 2000 pixels, so the width is
    // 0.9333 and the left edge 0.0333; for a square it is 2000 x 2000, so 0.6667 and 0.1667.
    const struct
    {
        const char *name;
        QSize image;
        int type;
        QRectF rect;
        double rotation;
        // Makes the row fit 4x6 to the vertical mask first and then turn the mask square by hand.
        bool squareFirstAfterVerticalFit;
        const char *size;
        int typeAfter;
        QRectF expected; // empty: checked below
    } cases[] = {
        {"horizontal on portrait at 0.95 keeps the fit",
         portrait,
         CropSet::CROP_HORIZONTAL,
         {0.025, 0.3, 0.95, 0.4},
         0.0,
         false,
         "4x6",
         CropSet::CROP_HORIZONTAL,
         fitted},
        {"at the whole width it is reset",
         portrait,
         CropSet::CROP_HORIZONTAL,
         {0.0, 0.3, 1.0, 0.4},
         0.0,
         false,
         "4x6",
         CropSet::CROP_HORIZONTAL,
         {0.0, 0.2778, 1.0, 0.4444}},
        {"turned by one degree it is reset",
         portrait,
         CropSet::CROP_HORIZONTAL,
         {0.025, 0.3, 0.95, 0.4},
         0.01,
         false,
         "4x6",
         CropSet::CROP_HORIZONTAL,
         {}},
        {"horizontal on landscape is reset",
         landscape,
         CropSet::CROP_HORIZONTAL,
         {0.2, 0.2, 0.5, 0.5},
         0.0,
         false,
         "5x7",
         CropSet::CROP_HORIZONTAL,
         {0.0333, 0.0, 0.9333, 1.0}},
        {"vertical on landscape keeps the fit",
         landscape,
         CropSet::CROP_VERTICAL,
         {0.3, 0.1, 0.4, 0.8},
         0.0,
         false,
         "4x6",
         CropSet::CROP_VERTICAL,
         {0.3, 0.05, 0.4, 0.9}},
        {"square after a vertical fit turns vertical",
         landscape,
         CropSet::CROP_VERTICAL,
         {0.3, 0.1, 0.4, 0.8},
         0.0,
         true,
         "4x6",
         CropSet::CROP_VERTICAL,
         {0.2778, 0.0, 0.4444, 1.0}},
        {"square with a square size stays square",
         landscape,
         CropSet::CROP_VERTICAL,
         {0.3, 0.1, 0.4, 0.8},
         0.0,
         true,
         "8x8",
         CropSet::CROP_SQUARE,
         {0.1667, 0.0, 0.6667, 1.0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TestLabOptions options;
        // Gives the lab the square size that the last row asks for.
        options.squarePrint = true;
        makeProject(QString::fromLatin1(c.name), options);
        const std::shared_ptr<ImageData> image = showImage(c.image, c.type, c.rect, c.rotation);
        // setAspectRatio works on the panel's own mask, so the panel has to have followed the
        // editor to the new one.
        ASSERT_EQ(panel()->getCropSet(), crop());
        // The first fit has to happen while the mask is still vertical, because the row is about
        // what a square mask becomes after such a fit. The rectangle is then overwritten in place
        // through the mask's pointer; 0.4 x 0.6 is 1200 x 1200 pixels here, a true square.
        if (c.squareFirstAfterVerticalFit) {
            panel()->setAspectRatio(size("4x6"));
            crop()->setCropType(CropSet::CROP_SQUARE);
            *crop()->getCropSetLocation() = QRectF(0.3, 0.1, 0.4, 0.6);
        }

        panel()->setAspectRatio(size(c.size));

        // A copy, so the later checks compare with this result even if the mask's rectangle
        // changes.
        const QRectF after = *crop()->getCropSetLocation();
        EXPECT_EQ(crop()->getCropType(), c.typeAfter);
        // An empty rectangle marks the turned row, where properties are checked in place of fixed
        // numbers. A kept fit would be 0.9 wide, so a width above 0.95 shows that the mask was
        // reset.
        if (c.expected.isEmpty()) {
            // The largest crop that still fits turned: centred, wider than the fit.
            EXPECT_NEAR(after.center().x(), 0.5, fitTolerance);
            EXPECT_GT(after.width(), 0.95);
            EXPECT_NEAR(pixelRatio(after, c.image), 1.5, 0.01);
        } else {
            expectRect(after, c.expected);
        }
        EXPECT_EQ(crop()->getImageSizeID(), QString::fromLatin1(c.size));
        EXPECT_EQ(panel()->getCurrentImageSize(), size(c.size));
        // The editor's cropper shows the mask, and the record holds the fit.
        ASSERT_NE(m_editor->getCropSetCropper(), nullptr);
        EXPECT_EQ(m_editor->getCropSetCropper()->getCropSet(), crop());
        // Nothing here saves the image; setAspectRatio itself has to have written the record by
        // now.
        const std::vector<std::shared_ptr<CropSet>> saved = savedCrops(*image);
        ASSERT_EQ(saved.size(), 1u);
        expectRect(*saved[0]->getCropSetLocation(), after);
        EXPECT_EQ(saved[0]->getImageSizeID(), QString::fromLatin1(c.size));
    }
}

// Placement is kept when two things hold: the size the mask was made for has the new size's shape,
// and the rectangle has that shape too. W and 5x7 both have the ratio 1.4, so a mask made for one
// serves the other. Each of the three fitted rows breaks just one condition: no size yet, a size
// of another shape, or a rectangle of another shape.
TEST_F(ImageOrderQuickDisplayFittingTest, AMaskMadeForTheSizesShapeKeepsItsPlacementOthersAreFitted)
{
    // On the 3000 x 2000 image: a 4x6 crop off the centre, lying and standing, and a 5x7 one.
    const QRectF lyingFourBySix(0.05, 0.1, 0.6, 0.6);
    const QRectF standingFourBySix(0.1, 0.05, 0.4, 0.9);
    const QRectF lyingFiveBySeven(0.05, 0.1, 0.56, 0.6);
    // The result of a 4x6 fit here, since the image has that shape itself. It is far from each
    // placed rectangle, so a kept mask and a fitted one cannot be confused.
    const QRectF whole(0.0, 0.0, 1.0, 1.0);
    const struct
    {
        const char *name;
        const char *madeFor; // null: no size yet
        int type;
        QRectF rect;
        const char *size;
        QRectF expected;
    } cases[] = {
        {"made for the size, as placed: kept",
         "4x6",
         CropSet::CROP_HORIZONTAL,
         lyingFourBySix,
         "4x6",
         lyingFourBySix},
        {"made for another size of the shape: kept",
         "W",
         CropSet::CROP_HORIZONTAL,
         lyingFiveBySeven,
         "5x7",
         lyingFiveBySeven},
        {"standing, as placed: kept",
         "4x6",
         CropSet::CROP_VERTICAL,
         standingFourBySix,
         "4x6",
         standingFourBySix},
        {"its first size: fitted", nullptr, CropSet::CROP_HORIZONTAL, lyingFourBySix, "4x6", whole},
        {"made for a size of another shape: fitted",
         "8x10",
         CropSet::CROP_HORIZONTAL,
         lyingFourBySix,
         "4x6",
         whole},
        {"a rectangle of another shape: fitted",
         "4x6",
         CropSet::CROP_HORIZONTAL,
         lyingFiveBySeven,
         "4x6",
         whole},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makeProject(QString::fromLatin1(c.name));
        const std::shared_ptr<ImageData> image = showImage(landscape, c.type, c.rect);
        // Without this the mask has no size yet, which is the case the null row needs.
        if (c.madeFor)
            crop()->setImageSizeID(QString::fromLatin1(c.madeFor));

        panel()->setAspectRatio(size(c.size));

        expectRect(*crop()->getCropSetLocation(), c.expected);
        EXPECT_EQ(crop()->getImageSizeID(), QString::fromLatin1(c.size));
        ASSERT_NE(m_editor->getCropSetCropper(), nullptr);
        EXPECT_EQ(m_editor->getCropSetCropper()->getCropSet(), crop());
        const std::vector<std::shared_ptr<CropSet>> saved = savedCrops(*image);
        ASSERT_EQ(saved.size(), 1u);
        expectRect(*saved[0]->getCropSetLocation(), c.expected);
    }
}

TEST_F(ImageOrderQuickDisplayFittingTest, APackageGetsOneCropperPerSizeThePrimaryForItsOwnShape)
{
    // Given standing, with the shorter side first; their ratios are 1.5 and 1.4 whichever way they
    // are turned.
    const QSize minimumFourBySix(1200, 1800);
    const QSize minimumFiveBySeven(1500, 2100);
    // With minimum pixels the package takes the shape of the 5x7, so that size leads at 1.4
    // although it is listed second. Without them the first size leads. The quantity of a size does
    // not matter: two 5x7 prints share one cropper. Sizes of equal shape are not merged, so 8x8
    // and 5x5 still give a primary and one secondary.
    const struct
    {
        const char *name;
        bool minimumPixels; // gives the package the shape of its squarest size, 5x7
        std::vector<std::pair<QString, int>> contents;
        double primaryRatio;
        std::vector<double> secondaryRatios;
        int typeAfter;
    } cases[] = {
        {"the size of the package's shape",
         true,
         {{"4x6", 1}, {"5x7", 2}},
         1.4,
         {1.5},
         CropSet::CROP_HORIZONTAL},
        {"no size of the package's shape: the first",
         false,
         {{"4x6", 1}, {"5x7", 2}},
         1.5,
         {1.4},
         CropSet::CROP_HORIZONTAL},
        {"square sizes make the mask square",
         false,
         {{"8x8", 1}, {"5x5", 2}},
         1.0,
         {1.0},
         CropSet::CROP_SQUARE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TestLabOptions options;
        options.squarePrint = true;
        // Adds the 5x5 that the last row's package holds next to the 8x8.
        options.extraPrints = QStringLiteral(
            "<print><width>5.0</width><height>5.0</height><price>1.0</price><description>5x5</description>"
            "<id>5x5</id><order-multiple>1</order-multiple><is-standard-print-size>true"
            "</is-standard-print-size><product-group>Standard Products</product-group></print>");
        if (c.minimumPixels)
            options.minimumPixels
                = {{QStringLiteral("4x6"), minimumFourBySix}, {QStringLiteral("5x7"), minimumFiveBySeven}};
        makeProject(QString::fromLatin1(c.name), options);
        const std::shared_ptr<Package> package
            = m_kit->addPackage(QStringLiteral("Package"), QStringLiteral("P1"), c.contents);
        // 2400 x 1600 pixels, a ratio of 1.5. It has to survive even where the primary cropper is
        // 1.4 or 1.0, which shows that the croppers' rectangles are not written back to the mask.
        const QRectF before(0.1, 0.1, 0.8, 0.8);
        showImage(landscape, CropSet::CROP_HORIZONTAL, before);
        // A copy of the package, as the order strip holds it: the project's own one is used.
        auto copy = std::make_shared<Package>(*package);

        panel()->setAspectRatio(copy);

        // The cast gives null for a cropper of another kind, so this also checks that a package
        // gets the package cropper.
        auto *primary = dynamic_cast<PackageCropSetCropper *>(m_editor->getCropSetCropper());
        ASSERT_NE(primary, nullptr);
        EXPECT_EQ(primary->getCropSet(), crop());
        EXPECT_TRUE(primary->isPrimaryCropper());
        // The tolerance is tight because the ratio comes from the cropper's own unrounded numbers,
        // not from rounded values in a table.
        EXPECT_NEAR(pixelRatio(*primary->getPercentageRectangle(), landscape), c.primaryRatio, 1e-6);
        // Has to match before the loop below indexes the croppers by the expected ratios.
        ASSERT_EQ(primary->getCroppers().size(), c.secondaryRatios.size());
        for (std::size_t i = 0; i < c.secondaryRatios.size(); ++i) {
            const std::shared_ptr<CropSetCropper> &secondary = primary->getCroppers()[i];
            EXPECT_FALSE(secondary->isPrimaryCropper());
            EXPECT_NEAR(
                pixelRatio(*secondary->getPercentageRectangle(), landscape), c.secondaryRatios[i], 1e-6);
        }
        // The mask keeps its own rectangle and names the package.
        expectRect(*crop()->getCropSetLocation(), before);
        EXPECT_EQ(crop()->getImageSizeID(), QStringLiteral("P1"));
        EXPECT_EQ(crop()->getCropType(), c.typeAfter);
        // Shared pointers compare by address, so an equal copy would fail here.
        EXPECT_EQ(panel()->getCurrentImageSize(), package);
    }
}

TEST_F(ImageOrderQuickDisplayFittingTest, SetToMinSizeFitsTheMaskToTheMinimumAndRebindsTheCropper)
{
    test::TestLabOptions options;
    // Given standing, but the mask is lying, so it applies as 1800 x 1200. On this image that is
    // 0.6 of each side, and centring leaves 0.2 around it.
    options.minimumPixels = {{QStringLiteral("4x6"), QSize(1200, 1800)}};
    makeProject(QStringLiteral("Minimum"), options);
    showImage(landscape, CropSet::CROP_HORIZONTAL, QRectF(0.1, 0.1, 0.8, 0.8));

    panel()->setCropSetMinSize(size("4x6"));

    // 1800 x 1200 pixels about the centre of the whole-image fit.
    expectRect(*crop()->getCropSetLocation(), QRectF(0.2, 0.2, 0.6, 0.6));
    ASSERT_NE(m_editor->getCropSetCropper(), nullptr);
    // The cropper has a rectangle of its own, so a right mask alone would not show that the editor
    // displays the new one.
    expectRect(*m_editor->getCropSetCropper()->getPercentageRectangle(), QRectF(0.2, 0.2, 0.6, 0.6));
}

// Print-level services of the order as each size of the mask holds them.
TEST_F(ImageOrderQuickDisplayFittingTest, AQuantityCarriesTheMasksServicesOverToTheSizeLessItsExclusions)
{
    // 60 excludes 8x10 by name, 61 the wallets by their id, 62 the wallets by their name; 63 excludes
    // nothing; 99 is no service of the lab.
    const QString services = QStringLiteral(
        "<order-service><id>60</id><description>Glossy</description><sizes><size>8x10</size></sizes>"
        "</order-service>"
        "<order-service><id>61</id><description>Mount</description><sizes><size>W</size></sizes>"
        "</order-service>"
        "<order-service><id>62</id><description>Texture</description><sizes><size>2.5x3.5</size></sizes>"
        "</order-service>"
        "<order-service><id>63</id><description>Spray</description></order-service>");
    // The panel takes the services from the mask's 4x6 print and enters them for the changed size.
    // Wallets have the id W and the name 2.5x3.5, and an exclusion may use either. With quantity
    // 0, or when each service is excluded, an older entry on the size has to go, while the 4x6
    // keeps its own.
    const struct
    {
        const char *name;
        bool printLevel;
        QString existing4x6;    // the mask's services before, on its 4x6 print
        QString existingOnSize; // an entry left from before on the size; null: none
        const char *size;
        int qty;
        // The order of first appearance is kept. From 63--99--60--63 the unknown 99 and the second
        // 63 are dropped, which leaves 63--60; the 4x6 entry is not tidied and keeps all four.
        QString expected; // the size's print-level services afterwards; null: none
        QString expected4x6;
    } cases[] = {
        {"an excluded service is dropped for that size", true, "60--63", {}, "8x10", 1, "63", "60--63"},
        {"by the size's id", true, "61--63", {}, "W", 2, "63", "61--63"},
        {"by the size's name", true, "62--63", {}, "W", 2, "63", "62--63"},
        {"every service once, unknown ones left out",
         true,
         "63--99--60--63",
         {},
         "5x7",
         1,
         "63--60",
         "63--99--60--63"},
        {"all excluded: the size's old entry goes", true, "60", "60", "8x10", 1, QString(), "60"},
        {"a lab without print-level services carries nothing",
         false,
         "60--63",
         {},
         "5x7",
         1,
         QString(),
         "60--63"},
        {"0 removes the size's services only", true, "60--63", "63", "5x7", 0, QString(), "60--63"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TestLabOptions options;
        options.printLevelServices = c.printLevel;
        options.orderServices = services;
        makeProject(QString::fromLatin1(c.name), options);
        const std::shared_ptr<ImageData> image
            = showImage(landscape, CropSet::CROP_HORIZONTAL, {0.1, 0.1, 0.8, 0.8});
        Order &order = m_kit->order();
        const QString imageKey = image->getID();
        const QString cropKey = QString::number(crop()->getId());
        // The 4x6 print and its services have to be in the order before the other size comes in,
        // as they are the source for the carry-over.
        order.updateQty(image, crop(), size("4x6"), 1);
        order.addPrintLevelServices(imageKey, cropKey, QStringLiteral("4x6"), c.existing4x6);
        // Null means that no entry is made at all, so the row starts without one on that size.
        if (!c.existingOnSize.isNull())
            order.addPrintLevelServices(imageKey, cropKey, QString::fromLatin1(c.size), c.existingOnSize);
        order.updateQty(image, crop(), size(c.size), c.qty);

        panel()->updateServices(size(c.size), c.qty);

        // A null string equals an empty one in this comparison, so the rows that expect none
        // accept either.
        EXPECT_EQ(order.getPrintLevelServices(imageKey, cropKey, QString::fromLatin1(c.size)), c.expected);
        EXPECT_EQ(order.getPrintLevelServices(imageKey, cropKey, QStringLiteral("4x6")), c.expected4x6);
    }
}

// No service is entered by hand here, so what the 5x7 print holds afterwards comes from the mask's
// own tone: 20 for black and white, 21 for sepia, nothing without a tone.
TEST_F(ImageOrderQuickDisplayFittingTest, ThePrintsOfABlackAndWhiteOrSepiaMaskGetTheirTone)
{
    const struct
    {
        const char *name;
        bool blackAndWhite;
        bool sepia;
        QString expected;
    } cases[] = {
        {"black and white", true, false, "20"},
        {"sepia", false, true, "21"},
        {"neither", false, false, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TestLabOptions options;
        // With this off, the tone has to appear as a service of the print.
        options.bwOnCropLevel = false;
        makeProject(QString::fromLatin1(c.name), options);
        const std::shared_ptr<ImageData> image
            = showImage(landscape, CropSet::CROP_HORIZONTAL, {0.1, 0.1, 0.8, 0.8});
        crop()->setIsBlackAndWhite(c.blackAndWhite);
        crop()->setIsSepia(c.sepia);
        m_kit->order().updateQty(image, crop(), size("5x7"), 2);

        panel()->updateServices(size("5x7"), 2);

        const QString cropKey = QString::number(crop()->getId());
        EXPECT_EQ(m_kit->order().getPrintLevelServices(image->getID(), cropKey, QStringLiteral("5x7")),
                  c.expected);
        // The 4x6 is not ordered, so the tone must not spread to it. isNull is stricter than
        // comparing with QString(): an empty entry would fail too.
        EXPECT_TRUE(
            m_kit->order().getPrintLevelServices(image->getID(), cropKey, QStringLiteral("4x6")).isNull());
    }
}

TEST_F(ImageOrderQuickDisplayFittingTest, WithoutPrintLevelServicesTheLastLinesTakeTheMasksAndImagesServices)
{
    test::TestLabOptions options;
    options.printLevelServices = false;
    makeProject(QStringLiteral("Image services"), options);
    const std::shared_ptr<ImageData> image
        = showImage(landscape, CropSet::CROP_HORIZONTAL, {0.1, 0.1, 0.8, 0.8});
    Order &order = m_kit->order();
    const QString imageKey = image->getID();
    const QString cropKey = QString::number(crop()->getId());
    order.updateQty(image, crop(), size("4x6"), 1);
    order.updateQty(image, crop(), size("5x7"), 1);
    // Services of the whole image are kept under the image id alone; those of a mask use the image
    // id followed directly by the crop number, as in the next line.
    order.addLabImageServices(imageKey, QStringLiteral("50"));
    order.addLabImageServices(imageKey + cropKey, QStringLiteral("40"));
    // The texts of the order file's elements of that name.
    const auto written = [this](const char *element) {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_file(QFile::encodeName(m_kit->orderFile()).constData()));
        QStringList texts;
        for (const pugi::xpath_node &node : document.select_nodes((std::string("//") + element).c_str()))
            texts << QString::fromUtf8(node.node().child_value());
        return texts;
    };

    // The mask's 5x7 print is still ordered, and its services with it.
    order.updateQty(image, crop(), size("4x6"), 0);
    // The line is already gone from the order when the panel is told, so the panel can decide by
    // what remains: the 5x7 is left, and both entries stay.
    panel()->updateServices(size("4x6"), 0);
    EXPECT_EQ(order.getLabImageService(imageKey + cropKey), QStringLiteral("40"));
    EXPECT_EQ(order.getLabImageService(imageKey), QStringLiteral("50"));
    EXPECT_EQ(written("lab-crop-services"), QStringList{QStringLiteral("40")});
    EXPECT_EQ(written("lab-image-services"), QStringList{QStringLiteral("50")});

    // The last print takes both along, written at once.
    order.updateQty(image, crop(), size("5x7"), 0);
    // The image has this one mask only, so the mask's last print is also the image's last, and
    // both levels lose their services in the same call.
    panel()->updateServices(size("5x7"), 0);
    EXPECT_TRUE(order.getLabImageService(imageKey + cropKey).isNull());
    EXPECT_TRUE(order.getLabImageService(imageKey).isNull());
    EXPECT_TRUE(written("lab-crop-services").isEmpty());
    EXPECT_TRUE(written("lab-image-services").isEmpty());
}

TEST_F(ImageOrderQuickDisplayFittingTest, ACropTypeChangeEntersEveryLineOfTheMaskAgainAsItWas)
{
    makeProject(QStringLiteral("Crop type"));
    const std::shared_ptr<ImageData> image
        = showImage(landscape, CropSet::CROP_HORIZONTAL, {0.1, 0.1, 0.8, 0.8});
    // A second mask with a line of its own, which shows that entering the first mask's lines again
    // does not touch its neighbour.
    const std::shared_ptr<CropSet> other = m_kit->addCrop(*image, CropSet::PARENT_EDIT_ORDER);
    Order &order = m_kit->order();
    order.updateQty(image, crop(), size("4x6"), 2);
    order.updateQty(image, crop(), size("5x7"), 3);
    order.updateQty(image, crop(), size("W"), 1);
    order.updateQty(image, other, size("8x10"), 4);
    // The order's lines are collected by size id, so two states compare by content, whatever order
    // the lines come in.
    const auto lines = [&order, &image](const CropSet &mask) {
        std::map<QString, int> byId;
        for (const auto &[lineSize, qty] : order.getCropsOrders(*image, mask))
            byId[lineSize->getID()] = qty;
        return byId;
    };
    const std::map<QString, int> before = lines(*crop());

    CropTypeOrder worker;
    // The quantities are texts. W is passed as -1 and still keeps its 1, so a negative text
    // neither changes nor removes a line. For 8x10, neither 0 nor the unreadable x adds a line to
    // this mask.
    worker.run(order,
               image,
               crop(),
               {{size("4x6"), "2"},
                {size("5x7"), "3"},
                {size("W"), "-1"},
                {size("8x10"), "0"},
                {size("8x10"), "x"}});

    EXPECT_EQ(lines(*crop()), before);
    EXPECT_EQ(lines(*other), (std::map<QString, int>{{QStringLiteral("8x10"), 4}}));

    // The panel takes the mask as its current one.
    panel()->updateCropTypeOrder(other, CropSet::CROP_HORIZONTAL);
    EXPECT_EQ(panel()->getCropSet(), other);
    // Still 4 and not 8: a line that is entered again must not be counted twice.
    EXPECT_EQ(lines(*other), (std::map<QString, int>{{QStringLiteral("8x10"), 4}}));
}

} // namespace
} // namespace orvella
