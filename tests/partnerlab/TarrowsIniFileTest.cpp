/*
 * Checks the INI order file written for the partner lab, from the header down to the nodes of a
 * composite image. The tests place orders and set services on the project and order data of the
 * base fixture, call build(), and then read the file back as lines or through the outside tools
 * crudini and od. Everything to be written has to be arranged before build(), since the file is
 * produced in that one call. A second fixture builds on the first and adds a saved composite
 * template. The static text and geometry helpers are tested directly, without a file.
 */
#include "partnerlab/TarrowsIniFile.h"

#include "partnerlab/PartnerOrderFixture.h"

#include "base/settings/StudioPreferences.h"
#include "support/EventWait.h"
#include "support/ScriptedUser.h"

#include <QDir>

namespace orvella {
namespace {

using test::PartnerOrderTest;

// iniPath() is a fixed place in the temporary home, so section() and the base fixture's readers
// look at whatever the latest build() left there.
class TarrowsIniFileTest : public PartnerOrderTest
{
protected:
    bool build()
    {
        // The folder is not part of the new home and has to be made before the file can be opened.
        QDir().mkpath(QFileInfo(iniPath()).absolutePath());
        TarrowsIniFile ini(&project->order(), iniPath(), orderData, project->project.get());
        return ini.buildINI();
    }

    // The lines of one image section, from its section line to the next empty line.
    QStringList section(int n)
    {
        const QStringList lines = iniLines();
        const qsizetype start = lines.indexOf(QStringLiteral("[ImageInfo%1]").arg(n));
        EXPECT_GE(start, 1);
        EXPECT_EQ(lines.value(start - 1), QString()) << "an empty line before each section";
        QStringList result;
        // The section line itself is left out of the result. Index 0 is therefore the first key
        // below it, and value(1) in the header test is the second.
        for (qsizetype i = start + 1; i < lines.size() && !lines.at(i).isEmpty(); ++i)
            result.append(lines.at(i));
        return result;
    }

    // A portrait image whose uncropped vertical crop mask fits 4x6 exactly.
    std::shared_ptr<ImageData> portrait(const QString &name)
    {
        std::shared_ptr<ImageData> image = project->addImage(name);
        // 2000 by 3000 has the same 2:3 shape as a 4x6 print, so the full-image crop, given as
        // fractions from 0 to 1, needs no trimming. A 5x7 print has another shape.
        image->setHighResSize(QSize(2000, 3000));
        const std::shared_ptr<CropSet> crop = project->firstCrop(*image);
        crop->setCropType(CropSet::CROP_VERTICAL);
        *crop->getCropSetLocation() = QRectF(0, 0, 1, 1);
        return image;
    }
};

TEST_F(TarrowsIniFileTest, TheHeaderCarriesTheIdsTheServicesAndTheDropShipKeysInOrder)
{
    StudioPreferences::setUserAccountNumber(QStringLiteral("778899"));
    orderData->setPartnerOrderId(QStringLiteral("P-42"));
    orderData->setIdentityId(QStringLiteral("U-7"));
    // Texture is chosen for two sizes and Spray for none. Spray still gets its line, with the
    // value 0.
    orderData->setSelectedServices({{project->lab->getLabOrderService("Texture"), {project->size("4x6"), project->size("5x7")}}});
    // An unselected option is not always left out. Nocorrections=1 is written with an empty value
    // and dieCutBillfolds=False turns into TRUE, while of the two Studiologo choices only the
    // selected one appears. TrueBlackAndWhite is not passed in, so the header has no line for it.
    orderData->setPartnerServices({toggle("Studiologo=0", false), toggle("Studiologo=1", true),
                                   toggle("Nocorrections=1", false), toggle("dieCutBillfolds=False", false)});
    // IMG_2 is ordered before IMG_1, yet IMG_1 must become section 1. IMG_3 has no print and gets
    // no section, which is why the block count is 2 and not 3.
    project->orderPrint(portrait("IMG_2"), "4x6");
    project->orderPrint(portrait("IMG_1"), "5x7");
    project->addImage("IMG_3");

    ASSERT_TRUE(build());
    const QStringList lines = iniLines();
    const QStringList header = lines.mid(0, lines.indexOf(QString()));
    // The whole header is compared, so a key that is added, dropped or moved fails here. The
    // description comes from the fixture's project name: in Smith: Wedding, line break, Day, the
    // colon becomes a hyphen and the line break disappears.
    EXPECT_EQ(header, (QStringList{
                          "[OrderInfo]",
                          "OrderSource=Orvellia",
                          "OrderDescription=Ov - Smith- WeddingDay",
                          "Version=5.7",
                          "OrderID=P-42",
                          "Identity_ID=U-7",
                          "CustomerID=778899",
                          "LogoPosition=lr",
                          "Texture=80",
                          "Spray=0",
                          "TypeCanvas=N",
                          "Studiologo=1",
                          "Nocorrections=",
                          "dieCutBillfolds=TRUE",
                          "dsCustomerName=",
                          "dsAddress1=",
                          "dsAddress2=",
                          "dsCity=",
                          "dsState=",
                          "dsZip=",
                          "NumberOfImageInfoBlocks=2",
                      }));
    // The sections follow the images' natural order.
    EXPECT_EQ(section(1).value(1), QStringLiteral("ImageName=IMG_1"));
    // An independent INI reader has to find the same values, which shows that the file is well
    // formed and not merely as the line helpers expect.
    EXPECT_EQ(crudini("OrderInfo", "OrderID"), QStringLiteral("P-42"));
    EXPECT_EQ(crudini("ImageInfo1", "PrintSize1"), QStringLiteral("5x7"));
    EXPECT_EQ(crudini("ImageInfo2", "PrintSize1"), QStringLiteral("4x6"));
    // od prints the bytes as they lie on disk, so a carriage return directly before a line feed
    // shows up as these two escapes with two spaces between them.
    const test::OutsideToolRun dump = test::runOutsideTool(QStringLiteral("od"), {QStringLiteral("-c"), iniPath()});
    EXPECT_TRUE(dump.output.contains(QStringLiteral("\\r  \\n"))) << dump.output.toStdString();
}

TEST_F(TarrowsIniFileTest, DropShipValuesAndLineBreaksInValuesStayOnTheirLine)
{
    orderData->setDropShip(true);
    // The line break is removed and nothing is put in its place, so Ann and Lee run together. Left
    // in, it would end the value early and turn Lee into a line of its own.
    orderData->setDropShipName(QStringLiteral("Ann\r\nLee"));
    orderData->setDropShipCity(QStringLiteral("Springfield"));
    project->orderPrint(portrait("IMG_1"), "4x6");
    // Written with its line break, this note would open a second OrderInfo section. The count at
    // the end proves that the bracketed text stays within the value.
    project->order().setImageNotes(project->project->getImageData("id-IMG_1")->getID(), QStringLiteral("warm\n[OrderInfo]"));
    ASSERT_TRUE(build());
    const QStringList lines = iniLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("dsCustomerName=AnnLee")));
    EXPECT_TRUE(lines.contains(QStringLiteral("dsCity=Springfield")));
    EXPECT_TRUE(lines.contains(QStringLiteral("RetouchText=warm[OrderInfo]")));
    EXPECT_EQ(lines.count(QStringLiteral("[OrderInfo]")), 1);
}

TEST_F(TarrowsIniFileTest, ImageSectionsDescribeEachPrint)
{
    // The arrange step gets a new project and one portrait image and places the orders itself. The
    // expected lines are only those the case is about; other lines in the section are not checked.
    struct Case
    {
        const char *name;
        std::function<void(test::OrderTestProject &, ImageData &)> arrange;
        QStringList expected; // lines the section must hold
    };
    const std::vector<Case> cases = {
        {"uncropped",
         [](test::OrderTestProject &p, ImageData &image) { p.orderPrint(p.project->getImageData(image.getID()), "4x6", 2); },
         {"NumberOfPrintSizes=1", "ImgWidth=2000", "ImgHeight=3000", "Retouch=", "RetouchText=", "PrintSize1=4x6",
          "Qty1=2", "UnitCrop1=50.0 50.0 50.0 50.0 100.0 100.0", "Rotation1=0.0", "Color1=C"}},
        {"a crop turned past the image",
         [](test::OrderTestProject &p, ImageData &image) {
             // The turned crop must reach the file as 270.0, where the unturned one of the first
             // case gives 0.0.
             p.firstCrop(image)->setCropSetRotation(0.9);
             p.orderPrint(p.project->getImageData(image.getID()), "4x6");
         },
         {"Rotation1=270.0"}},
        {"a package of two sizes",
         [](test::OrderTestProject &p, ImageData &image) {
             const std::shared_ptr<ImageData> shared = p.project->getImageData(image.getID());
             p.orderPrint(shared, "8x10");
             // The package is ordered 3 times and holds two 4x6 and one 5x7, so the quantities are
             // 3 x 2 = 6 and 3 x 1 = 3. The single 8x10 takes number 1, and the package's sizes
             // continue the numbering with 2 and 3.
             p.addPackage(QStringLiteral("Duo"), QStringLiteral("PKG"), {{"4x6", 2}, {"5x7", 1}});
             p.order().updateQty(shared, p.firstCrop(image), p.project->getPackage(QStringLiteral("PKG")), 3, false);
         },
         {"NumberOfPrintSizes=3", "PrintSize1=8x10", "PrintSize2=4x6", "Qty2=6", "PrintSize3=5x7", "Qty3=3",
          "Color3=C"}},
        {"a colour service",
         [](test::OrderTestProject &p, ImageData &image) {
             p.orderPrint(p.project->getImageData(image.getID()), "4x6");
             // A service for one crop is filed under the image id with the crop id appended. The
             // retouch case uses the image id alone, which covers the whole image.
             p.order().addLabImageServices(image.getID() + QString::number(p.firstCrop(image)->getId()),
                                           QStringLiteral("Color=B"));
         },
         {"Color1=B"}},
        {"notes and two retouch services",
         [](test::OrderTestProject &p, ImageData &image) {
             p.orderPrint(p.project->getImageData(image.getID()), "4x6");
             p.order().setImageNotes(image.getID(), QStringLiteral("Soften"));
             // Services are joined by two hyphens. The note contributes SI, the two retouch
             // services add their values 2 and 1, and Gloss adds nothing, giving SI,2,1. With a
             // note and no service only SI is left, and with neither the value is empty.
             p.order().addLabImageServices(image.getID(), QStringLiteral("Retouch=2--Gloss--RetouchEyes=1"));
         },
         {"Retouch=SI,2,1", "RetouchText=Soften"}},
        {"notes alone",
         [](test::OrderTestProject &p, ImageData &image) {
             p.orderPrint(p.project->getImageData(image.getID()), "4x6");
             p.order().setImageNotes(image.getID(), QStringLiteral("Soften"));
         },
         {"Retouch=SI"}},
    };
    int folder = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Orders and services of one case must not reach the next, so each case has its own
        // project folder. The INI path stays the same, and each build replaces the file of the
        // case before.
        makeProject(QStringLiteral("Shoot%1").arg(++folder));
        const std::shared_ptr<ImageData> image = portrait("IMG_1");
        c.arrange(*project, *image);
        ASSERT_TRUE(build());
        const QStringList lines = section(1);
        for (const QString &expected : c.expected)
            EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << "\n" << lines.join('\n').toStdString();
    }
}

TEST_F(TarrowsIniFileTest, TrueBlackAndWhiteMakesEveryColourC)
{
    orderData->setPartnerServices({toggle("TrueBlackAndWhite=TRUE", true)});
    const std::shared_ptr<ImageData> image = portrait("IMG_1");
    project->orderPrint(image, "4x6");
    // The same service gives Color1=B in the table of cases above. Here the order-wide option has
    // to win over it, so the section must say C.
    project->order().addLabImageServices(image->getID() + QString::number(project->firstCrop(*image)->getId()),
                                         QStringLiteral("Color=B"));
    ASSERT_TRUE(build());
    EXPECT_TRUE(iniLines().contains(QStringLiteral("TrueBlackAndWhite=TRUE")));
    EXPECT_TRUE(section(1).contains(QStringLiteral("Color1=C")));
}

TEST_F(TarrowsIniFileTest, KeysAreNumberedBeforeTheirEqualsSign)
{
    // The number goes in front of the equals sign, or at the end when there is none.
    EXPECT_EQ(TarrowsIniFile::getNumberedKey(QStringLiteral("Color=C"), 5), QStringLiteral("Color5=C"));
    EXPECT_EQ(TarrowsIniFile::getNumberedKey(QStringLiteral("Color"), 2), QStringLiteral("Color2"));
    // A null string and an empty one compare equal in Qt, so this asks only that nothing is
    // written for a missing text. In the next line two line breaks in a row give two marks and are
    // not merged into one.
    EXPECT_EQ(TarrowsIniFile::getDP2LineBreakString(QString()), QStringLiteral(""));
    EXPECT_EQ(TarrowsIniFile::getDP2LineBreakString(QStringLiteral("a\n\nb")), QStringLiteral("a<LINEBREAK><LINEBREAK>b"));
}

TEST_F(TarrowsIniFileTest, AMissingPartWritesNothing)
{
    // The null order data gets through the constructor, and it is buildINI() that turns it down by
    // returning false.
    TarrowsIniFile ini(&project->order(), iniPath(), nullptr, project->project.get());
    EXPECT_FALSE(ini.buildINI());
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
}

} // namespace
} // namespace orvella

namespace orvella {
namespace {

// Deriving from the INI fixture brings in build(), section() and portrait(). Tests of this class
// run against a composite that is laid out on disk and not drawn by the program.
class TarrowsCompositeNodesTest : public TarrowsIniFileTest
{
protected:
    // A saved composite of the project: an image layer (with a shadow) holding IMG_1, a text
    // layer and a frame layer, on a canvas of the version.
    std::shared_ptr<ImageData> composite(const QString &version, bool saved = true)
    {
        // The image layer in the template refers to id-IMG_1, so that image has to be in the
        // project. It is not ordered itself and thus gets no section of its own.
        const std::shared_ptr<ImageData> photo = portrait(QStringLiteral("IMG_1"));
        const std::shared_ptr<ImageData> record = project->addImage(QStringLiteral("Comp"));
        record->setIsCompositeImage(true);
        const std::shared_ptr<CropSet> crop = project->firstCrop(*record);
        *crop->getCropSetLocation() = QRectF(0, 0, 1, 1);
        // The path contains the folder name Shoot, which SetUp() gives the project. After a
        // makeProject() call with another name, the template would lie outside the current
        // project.
        const QString folder = pathInHome(QStringLiteral("Shoot/Templates/1700"));
        QDir().mkpath(folder);
        // The three layers share this colour and opacity block and differ in type, place and
        // content.
        const QString layer = QStringLiteral("<ColorR>255</ColorR><ColorG>255</ColorG><ColorB>255</ColorB>"
                                             "<ColorA>0</ColorA><Opacity>1.0</Opacity>");
        const QString xml
            = QStringLiteral("<DigitalTemplate><ID>1</ID><TemplateWidth>6.0</TemplateWidth>"
                             "<TemplateHeight>4.0</TemplateHeight><Version>")
              + version + QStringLiteral("</Version><ImageDataID>id-Comp</ImageDataID>")
              + QStringLiteral("<Layer><X>0.1</X><Y>0.1</Y><Width>0.4</Width><Height>0.8</Height>") + layer
              + QStringLiteral("<Sequence>0</Sequence><ImageArea><ImageX>0.0</ImageX><ImageY>0.0</ImageY>"
                               "<ImageWidth>1.0</ImageWidth><ImageHeight>1.0</ImageHeight><Image>id-IMG_1</Image>"
                               "</ImageArea></Layer>")
              + QStringLiteral("<Layer><LayerType>type-text</LayerType><X>0.6</X><Y>0.1</Y><Width>0.3</Width>"
                               "<Height>0.1</Height>")
              + layer + QStringLiteral("<Sequence>1</Sequence><Text>Anna &amp; Ben</Text></Layer>")
              + QStringLiteral("<Layer><LayerType>type-frame</LayerType><X>0.6</X><Y>0.5</Y><Width>0.3</Width>"
                               "<Height>0.4</Height>")
              + layer
              + QStringLiteral("<Sequence>2</Sequence><FrameImageArea><ImageX>0.0</ImageX><ImageY>0.0</ImageY>"
                               "<ImageWidth>1.0</ImageWidth><ImageHeight>1.0</ImageHeight></FrameImageArea></Layer>"
                               "</DigitalTemplate>");
        QFile file(folder + QStringLiteral("/template.xml"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml.toUtf8());
        file.close();
        // An unsaved composite still has its template.xml and lacks only lowRes.jpg. That is
        // enough to make the build fail, as the last test shows.
        if (saved) {
            QImage lowRes(60, 40, QImage::Format_RGB32);
            lowRes.fill(Qt::gray);
            EXPECT_TRUE(lowRes.save(folder + QStringLiteral("/lowRes.jpg")));
        }
        // The composite is the only image ordered here, so it is always section 1. nodeSection()
        // relies on that.
        project->orderPrint(record, "4x6");
        return record;
    }

    QStringList nodeSection(int print, int node)
    {
        const QStringList lines = iniLines();
        const qsizetype start = lines.indexOf(QStringLiteral("[ImageInfo1Print%1Node%2]").arg(print).arg(node));
        EXPECT_GE(start, 0) << print << " " << node;
        QStringList result;
        // A node may be followed directly by the next section line, so a bracket ends it just as
        // an empty line does. If the node was not found, the test on start keeps the loop from
        // running and the result is empty.
        for (qsizetype i = start + 1; start >= 0 && i < lines.size() && !lines.at(i).isEmpty() && !lines.at(i).startsWith('[');
             ++i)
            result.append(lines.at(i));
        return result;
    }
};

TEST_F(TarrowsCompositeNodesTest, LocationsAndTurnedLayersArePlacedAsTheLabExpects)
{
    // Negative numbers are put in brackets and whole ones keep one decimal, so 1 is written as
    // 1.0.
    EXPECT_EQ(TarrowsIniFile::locationText(QRectF(-0.25, 1.0, 4.0, 6.0)), QStringLiteral("(-0.25) 1.0 4.0 6.0"));
    EXPECT_EQ(TarrowsIniFile::locationText(QRectF(0.5, -0.12, 3.0, 2.0)), QStringLiteral("0.5 (-0.12) 3.0 2.0"));
    struct Case
    {
        const char *name;
        QRectF crop;
        double degrees;
        QRectF bounds;
    };
    // The layer is 100 by 50 with its centre at (50, 25), and the image is 200 by 100. Whole and
    // upright, the image is halved to fit. A quarter turn about the centre swaps the sides to 50
    // by 100, so x is 50 - 25 = 25 and y is 25 - 50 = -25.
    const std::vector<Case> cases = {
        {"whole image, upright", {0, 0, 1, 1}, 0, {0, 0, 100, 50}},
        {"whole image, a quarter turn", {0, 0, 1, 1}, 90, {25, -25, 50, 100}},
        {"right half over the layer", {0.5, 0, 0.5, 1}, 0, {-100, -25, 200, 100}},
        {"right half, half a turn", {0.5, 0, 0.5, 1}, 180, {0, -25, 200, 100}},
    };
    for (const Case &c : cases) {
        // The right half is a 100 by 100 square and covers the layer at full scale. Its centre, at
        // (150, 50) in the image, goes onto (50, 25), so the whole image starts at (-100, -25).
        // Half a turn about (50, 25) moves the span -100 to 100 onto 0 to 200 and leaves y as it
        // was.
        const QRectF bounds = TarrowsIniFile::rotatedImageBounds(QRectF(0, 0, 100, 50), c.crop, QSizeF(200, 100), c.degrees);
        // The turns are worked out in floating point, so the bounds are compared with a small
        // tolerance and not for equality.
        EXPECT_NEAR(bounds.x(), c.bounds.x(), 1e-6) << c.name;
        EXPECT_NEAR(bounds.y(), c.bounds.y(), 1e-6) << c.name;
        EXPECT_NEAR(bounds.width(), c.bounds.width(), 1e-6) << c.name;
        EXPECT_NEAR(bounds.height(), c.bounds.height(), 1e-6) << c.name;
    }
}

TEST_F(TarrowsCompositeNodesTest, ACompositeIsWrittenAsTheStackOfItsNodes)
{
    composite(QStringLiteral("1.5"));
    ASSERT_TRUE(build());
    const QStringList image = section(1);
    EXPECT_TRUE(image.contains(QStringLiteral("Composite=TRUE")));
    // The canvas node, then the image layer with its border node, the text and the frame.
    EXPECT_TRUE(image.contains(QStringLiteral("CompositeNodes=5"))) << image.join('\n').toStdString();
    EXPECT_TRUE(image.contains(QStringLiteral("PrintSize1=4x6")));
    const QStringList lines = iniLines();
    const qsizetype canvas = lines.indexOf(QStringLiteral("[ImageInfo1Print1Node1]"));
    // The two lines above the node are read with at(), which does not accept an index out of
    // range, so the position is asserted first. Unlike an image section, the first node has two
    // empty lines before it.
    ASSERT_GE(canvas, 2);
    EXPECT_EQ(lines.at(canvas - 1), QString());
    EXPECT_EQ(lines.at(canvas - 2), QString());
    EXPECT_TRUE(nodeSection(1, 1).contains(QStringLiteral("Ilocation=0 0 6.0 4.0")));
    EXPECT_TRUE(nodeSection(1, 2).contains(QStringLiteral("Ifile=IMG_1.jpg")));
    EXPECT_TRUE(nodeSection(1, 2).contains(QStringLiteral("Imageresize=C")));
    EXPECT_TRUE(nodeSection(1, 3).contains(QStringLiteral("Bgcoloropacity=0")));
    const QStringList text = nodeSection(1, 4);
    EXPECT_TRUE(text.contains(QStringLiteral("Autocrop=50 50 50 50 100 100"))) << text.join('\n').toStdString();
    // On a canvas of version 1.5 the text node carries no wording or font for the lab to set. The
    // test for version 1.2 expects the opposite.
    for (const QString &line : text)
        EXPECT_FALSE(line.startsWith(QStringLiteral("Text=")) || line.startsWith(QStringLiteral("Tfont=")));
    bool frameLocation = false;
    // The frame's location has a space straight after the equals sign, unlike the canvas node's.
    // Only this beginning is checked, not the numbers.
    for (const QString &line : nodeSection(1, 5))
        frameLocation = frameLocation || line.startsWith(QStringLiteral("Ilocation= "));
    EXPECT_TRUE(frameLocation);
    EXPECT_FALSE(lines.contains(QStringLiteral("[ImageInfo1Print1Node6]")));
}

TEST_F(TarrowsCompositeNodesTest, AnOlderCanvasDescribesItsTextForTheLabToSet)
{
    composite(QStringLiteral("1.2"));
    ASSERT_TRUE(build());
    const QStringList text = nodeSection(1, 4);
    // The template holds the ampersand as an XML entity, and the INI file must carry the plain
    // character.
    EXPECT_TRUE(text.contains(QStringLiteral("Text=Anna & Ben"))) << text.join('\n').toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TextAlignment=Bottom")));
}

TEST_F(TarrowsCompositeNodesTest, AMissingTemplateStopsTheOrderFile)
{
    // The scripted user has to be in place before build(), because the failure is reported in a
    // window during or after that call.
    std::shared_ptr<test::ScriptedUser> user = test::ScriptedUser::install();
    composite(QStringLiteral("1.5"), false);
    EXPECT_FALSE(build());
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
    // The error window is waited for, since it need not be up yet when build() returns false.
    EXPECT_TRUE(test::waitUntil([&] { return !user->shownTitled(QStringLiteral("Error in order!")).empty(); }));
}

} // namespace
} // namespace orvella
