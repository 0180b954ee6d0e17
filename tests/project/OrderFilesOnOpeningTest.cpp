/*
 * Opens projects whose order file has one good line and one that cannot be kept, and checks what
 * becomes of both. A test writes the project, the image record and the order file, makes a lab
 * current and then opens the project through openNamingTheRemovedLine. The record and the order
 * must agree on image 2001 and crop mask 555, because quantityAt looks the quantities up by these.
 * The order file may change only when the order itself is next changed, not through the opening.
 */
#include "base/AppState.h"
#include "project/ImageProject.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"

#include "support/ProjectFixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class OrderFilesOnOpeningTest : public test::ProjectFixture
{
protected:
    // The record of image 2001, a.jpg, with the crop mask 555 the order's lines use.
    void writeOrderedRecord(const QString &folderName)
    {
        // The record's file name, its image-id and the name element in the order are all 2001, and
        // the crop-set-id 555 is the one both order lines refer to. Changing one of them alone
        // would make the order point at nothing.
        writeFile(QStringLiteral("Orvella/Projects/") + folderName + QStringLiteral("/ImageData/2001.xml"),
                  "<?xml version=\"1.0\"?><image-data><trash>false</trash><image-name>a.jpg</image-name>"
                  "<image-id>2001</image-id><image-original-file>/photos/a.jpg</image-original-file>"
                  "<image-import-id>7</image-import-id><size>600 400</size><orig-size>600 400</orig-size>"
                  "<crop-sets><crop-set><crop-set-id>555</crop-set-id><crop-set-x0>0.0</crop-set-x0>"
                  "<crop-set-y0>0.0</crop-set-y0><crop-set-width>1.0</crop-set-width><crop-set-height>1.0"
                  "</crop-set-height><crop-set-rotation>0.0</crop-set-rotation><crop-set-type>1</crop-set-type>"
                  "<crop-set-parent>1</crop-set-parent><order-number>1</order-number></crop-set></crop-sets>"
                  "<events><event/></events><exif-data/></image-data>");
    }

    // Order1: a line of two 4x6 prints of that crop mask, then the line given.
    static QByteArray orderWithTwoLines(const QByteArray &secondLine)
    {
        // The first line, 4x6 with quantity 2, is the control: it must survive the opening in both
        // tests, which shows that only the second line was dropped and not the whole order.
        return "<?xml "
               "version=\"1.0\"?><orvella-order><order-number>1</order-number><order-version>5.7</order-version>"
               "<order-name>Order1</order-name><master-paper-type-id></master-paper-type-id><image-info>"
               "<name>2001</name><image-sizes>"
               "<image-size crop-set-id=\"555\"><type-of-product>0</type-of-product><description>4x6</description>"
               "<width>4.0</width><height>6.0</height><size-id>4x6</size-id><qty>2</qty></image-size>"
               + secondLine + "</image-sizes></image-info></orvella-order>";
    }

    // Opens the project and checks what its opening must do with that order file: the file stays
    // as it was and "Orders Removed" names the line. Null when the project did not open.
    ImageProject::OpenResult openNamingTheRemovedLine(const QString &folder, const QString &orderFile,
                                                      const QByteArray &order, const QString &removedLine)
    {
        // The result is returned to the caller because it owns the opened project; letting it go
        // here would end the project before the quantities are checked.
        ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
        EXPECT_TRUE(opened) << opened.message.toStdString();
        if (!opened)
            return opened;
        // Pending saves are finished first, so that a rewrite started by the opening would show in
        // the byte comparison below.
        opened.project->waitForSaves();
        EXPECT_EQ(fileBytes(orderFile), order) << "opening leaves the file as it was";
        // The message is waited for, as it need not have been shown by the time getProject
        // returns.
        EXPECT_TRUE(waitUntil([] { return shownWithTitle("Orders Removed") == 1; }));
        EXPECT_TRUE(lastShownText("Orders Removed").contains(removedLine))
            << lastShownText("Orders Removed").toStdString();
        return opened;
    }

    // The current order's quantity of image 2001's crop mask 555 at the size; -1 when either is missing.
    static int quantityAt(ImageProject &project, const QString &size)
    {
        const std::shared_ptr<ImageData> image = project.getImageData(QStringLiteral("2001"));
        const std::shared_ptr<CropSet> crop = image ? image->getCropSet(555) : nullptr;
        Order *current = project.getCurrentOrder();
        // The -1 keeps a broken lookup apart from a quantity of 0, which means that mask and order
        // were found but nothing is ordered at that size.
        if (!crop || !current)
            return -1;
        return current->getQty(*image, *crop, *project.getLab()->getImageSize(size));
    }
};

TEST_F(OrderFilesOnOpeningTest, AnOrderWithDroppedLinesStaysOnDiskUntilItIsWrittenAgainWithACopyKept)
{
    const QString folderName = QStringLiteral("03042024101112");
    const QString folder = writeProjectXml(folderName, projectAttributes("Orders", "56", "42", "1.3", 1, 1));
    writeOrderedRecord(folderName);
    // The line to be dropped: 5x7 with quantity 3, which the message must give as "5x7 x 3" after
    // the order's name and the image's file name.
    const QByteArray order = orderWithTwoLines(
        "<image-size crop-set-id=\"555\"><type-of-product>0</type-of-product><description>5x7</description>"
        "<width>5.0</width><height>7.0</height><size-id>5x7</size-id><qty>3</qty></image-size>");
    const QString orderFile
        = writeFile(QStringLiteral("Orvella/Projects/") + folderName + QStringLiteral("/order1.xml"), order);
    // The lab must be current before the project is opened, since the order's sizes are checked
    // during opening. It has the id 42 that the project attributes carry.
    makeLabCurrent(makeLab("42"));

    ImageProject::OpenResult opened
        = openNamingTheRemovedLine(folder, orderFile, order, "Order1 - a.jpg, 5x7 x 3");
    ASSERT_TRUE(opened);
    ImageProject &project = *opened.project;
    EXPECT_EQ(quantityAt(project, "4x6"), 2);

    Order *current = project.getCurrentOrder();
    const std::shared_ptr<ImageData> image = project.getImageData(QStringLiteral("2001"));
    ASSERT_TRUE(current && image);
    // Changing a quantity writes the order at once, as the files are read straight afterwards. The
    // former bytes, dropped line included, move to order1.xml.bak, and the new file has the 8x10
    // line but no trace of 5x7.
    current->updateQty(image, image->getCropSet(555), project.getLab()->getImageSize(QStringLiteral("8x10")), 1);
    EXPECT_EQ(fileBytes(orderFile + QStringLiteral(".bak")), order);
    const QByteArray rewritten = fileBytes(orderFile);
    EXPECT_TRUE(rewritten.contains("<size-id>8x10</size-id>"));
    EXPECT_FALSE(rewritten.contains("5x7"));
}

TEST_F(OrderFilesOnOpeningTest, ALineWhoseQuantityCannotBeReadIsNamedAmongTheOrdersRemoved)
{
    const QString folderName = QStringLiteral("03042024101113");
    const QString folder = writeProjectXml(folderName, projectAttributes("Orders", "57", "42", "1.3", 1, 1));
    writeOrderedRecord(folderName);
    // The quantity "3 prints" starts with a digit but is not a number as a whole. It must not be
    // taken as 3, and the message must repeat the text as it stands in the file.
    const QByteArray order = orderWithTwoLines(
        "<image-size crop-set-id=\"555\"><type-of-product>0</type-of-product><description>8x10</description>"
        "<width>8.0</width><height>10.0</height><size-id>8x10</size-id><qty>3 prints</qty></image-size>");
    const QString orderFile
        = writeFile(QStringLiteral("Orvella/Projects/") + folderName + QStringLiteral("/order1.xml"), order);
    makeLabCurrent(makeLab("42"));

    const ImageProject::OpenResult opened
        = openNamingTheRemovedLine(folder, orderFile, order, "Order1 - a.jpg, 8x10 x 3 prints");
    ASSERT_TRUE(opened);
    EXPECT_EQ(quantityAt(*opened.project, "4x6"), 2);
    // 0 and not -1: the mask and the order are there, only the unreadable line is missing from it.
    EXPECT_EQ(quantityAt(*opened.project, "8x10"), 0);
}

} // namespace
} // namespace orvella
