/*
 * Tests how saved composites are found, read and copied. The tests write real folders, templates
 * and small pictures to disk, call CompositeUtils and compare what comes back: the ids of the
 * listing, the ordered list of images and files for the lab, or the contents of the target folder
 * after a copy. Copying also changes the page in memory, so those tests check where its layers
 * point afterwards. Failures arrive as results with a message, and the tests compare most of these
 * word for word.
 */
#include "templates/CompositeUtils.h"

#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageFrame.h"
#include "canvas/Layer.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "image/ImageData.h"

#include "support/CompositeFixture.h"
#include "support/FileFixtures.h"
#include "support/LogCapture.h"
#include "support/OutsideTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>


namespace orvella {
namespace {

class CompositeUtilsTest : public test::CompositeFixture
{
protected:
    QStringList listedIds() const
    {
        const IoResult<std::vector<std::shared_ptr<ImageData>>> listed
            = CompositeUtils::getSavedCompositeImageDatas(*m_project);
        // Does not end the test, so a failed listing is reported with its message and the caller
        // goes on with an empty list.
        EXPECT_TRUE(listed.ok()) << listed.errorMessage().toStdString();
        QStringList ids;
        if (listed) {
            for (const std::shared_ptr<ImageData> &record : listed.value())
                ids << record->getID();
        }
        return ids;
    }

    static QByteArray bytes(const QString &file)
    {
        QFile in(file);
        // A file that cannot be opened reads as empty, just like a file without content, so
        // whether a file exists needs a check of its own.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // A frame layer on the page whose picture is the base file, its mask named when given.
    ImageFrame *addFrame(DigitalCanvas &page, const QString &baseFile, const QString &maskFile = QString())
    {
        auto layer = std::make_unique<FrameLayer>(
            &page, page.getNextLayerSequenceNum(), QRectF(0.25, 0.25, 0.5, 0.5), m_project.get(), Qt::blue);
        // The picture is given a pointer to its layer, so the layer has to exist first. Moving the
        // unique_ptr into the page later leaves the layer at the same address, and the pointer
        // stays good.
        auto picture = std::make_unique<ImageFrame>(QRectF(0, 0, 1, 1),
                                                    QStringLiteral("rectangle"),
                                                    layer.get(),
                                                    nullptr,
                                                    nullptr,
                                                    m_project.get(),
                                                    baseFile,
                                                    std::nullopt);
        picture->setImageMaskFile(maskFile);
        // Taken before ownership moves to the layer and on to the page; the returned pointer is
        // valid as long as the page keeps that layer.
        ImageFrame *frame = picture.get();
        layer->addImageArea(std::move(picture));
        page.addLayer(std::move(layer), false, false);
        return frame;
    }

    // The files of the lab list, by name, and the ids of its images.
    static QStringList names(const std::vector<CompositeUtils::CompositeItem> &items)
    {
        QStringList listed;
        // An item with a null file is shown by its image, as "image:" and the id. If it has
        // neither, the bare "image:" remains, which makes a wrong entry visible in a failed
        // comparison.
        for (const CompositeUtils::CompositeItem &item : items)
            listed << (item.file.isNull() ? QStringLiteral("image:") + (item.image ? item.image->getID() : QString())
                                          : QFileInfo(item.file).fileName());
        return listed;
    }
};

TEST_F(CompositeUtilsTest, TheListingTakesOnlyFoldersWithTemplateAndPreview)
{
    // Both records are made before their folders are written, and the listing is still empty at
    // the first check: a record without a composite folder is not enough.
    const std::shared_ptr<ImageData> kept = compositeRecord(QStringLiteral("kept"));
    const std::shared_ptr<ImageData> noPreview = compositeRecord(QStringLiteral("nopreview"));
    ASSERT_TRUE(QDir().mkpath(compositeFolder(QStringLiteral("Images"))));
    writeGreyJpeg(compositeFolder(QStringLiteral("Images")) + QStringLiteral("/lowRes.jpg"), 10);
    EXPECT_TRUE(listedIds().isEmpty()) << "Images alone lists nothing";

    writeComposite(QStringLiteral("kept"), kept->getID(), {});
    // The last argument leaves the preview out. This folder has a template with a valid id, so the
    // missing preview is what keeps it off the list.
    writeComposite(QStringLiteral("nopreview"), noPreview->getID(), {}, false);
    EXPECT_EQ(listedIds(), QStringList{kept->getID()});
    EXPECT_EQ(CompositeUtils::getCompositeTemplateDir(*kept, *m_project), compositeFolder(QStringLiteral("kept")));
    EXPECT_TRUE(CompositeUtils::getCompositeTemplateDir(*noPreview, *m_project).isNull());
    // A composite without a usable folder is no error here: the result is ok and holds no items,
    // so callers have to expect an empty list.
    const IoResult<std::vector<CompositeUtils::CompositeItem>> nothing
        = CompositeUtils::getCompositeImageAndArributes(*m_project, *noPreview);
    ASSERT_TRUE(nothing.ok());
    EXPECT_TRUE(nothing.value().empty());
}

TEST_F(CompositeUtilsTest, ATemplateWithoutIdGainsItsNameOnceAndIsNotWrittenAgain)
{
    // The template is written with an empty id and the name "Wedding". The first lookup makes the
    // id from the name, "Wedding" plus ".comp", and stores it in template.xml, so asking for an id
    // can change the file.
    const QString folder = writeComposite(QStringLiteral("old"), QString(), {}, true, QStringLiteral("Wedding"));
    const QString file = folder + QStringLiteral("/template.xml");
    EXPECT_EQ(CompositeUtils::getCompositeImageDataID(folder), QStringLiteral("Wedding.comp"));
    const QString written = QString::fromUtf8(bytes(file));
    EXPECT_TRUE(written.contains(QStringLiteral("<ImageDataID>Wedding.comp</ImageDataID>"))) << written.toStdString();
    // Reads the template with a parser outside the program, which shows that the rewritten file is
    // well-formed XML and that the id sits directly under DigitalTemplate.
    const test::OutsideToolRun xpath = test::runOutsideTool(
        QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("string(/DigitalTemplate/ImageDataID)"), file});
    EXPECT_EQ(xpath.output.trimmed(), QStringLiteral("Wedding.comp"));

    // Taken after the first lookup, which was allowed to write. The time is compared as well as
    // the bytes, because a rewrite with the same content would leave the bytes equal.
    const QByteArray before = bytes(file);
    const QDateTime modified = QFileInfo(file).lastModified();
    EXPECT_EQ(CompositeUtils::getCompositeImageDataID(folder), QStringLiteral("Wedding.comp"));
    EXPECT_EQ(bytes(file), before);
    EXPECT_EQ(QFileInfo(file).lastModified(), modified);
    EXPECT_TRUE(CompositeUtils::getCompositeImageDataID(compositeFolder(QStringLiteral("none"))).isNull());
}

TEST_F(CompositeUtilsTest, TwoFoldersOfOneIdStopTheListingWithTheDuplicateMessage)
{
    const std::shared_ptr<ImageData> record = compositeRecord(QStringLiteral("twice"));
    // Two folders whose templates carry the same id. The whole listing fails then, rather than
    // returning one of the two or the same record twice.
    writeComposite(QStringLiteral("a"), record->getID(), {});
    writeComposite(QStringLiteral("b"), record->getID(), {});
    // Has to exist before the listing runs in order to catch the line that is logged during it.
    test::LogCapture log;
    const IoResult<std::vector<std::shared_ptr<ImageData>>> listed
        = CompositeUtils::getSavedCompositeImageDatas(*m_project);
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.errorMessage(),
              QStringLiteral("There was an error opening your composite images \nbecause is more than one composite "
                             "with the same name. \nPlease notify Orvella of the problem and they will help \nyou "
                             "fix it."));
    EXPECT_NE(log.text().find(" DUPLICATE IMAGE "), std::string::npos);
}

TEST_F(CompositeUtilsTest, TheLabListHoldsEveryFileOfEveryLayerKindInDocumentOrder)
{
    const std::shared_ptr<ImageData> placed = image(QStringLiteral("placed"), QSize(400, 300), Qt::red);
    const std::shared_ptr<ImageData> record = compositeRecord(QStringLiteral("all"));
    const QString folder = compositeFolder(QStringLiteral("all"));
    const QString images = compositeFolder(QStringLiteral("Images"));
    // The files that the template below refers to, directly or through a base name. HR_shared is
    // left out here and goes into Images alone, so the last layer can be resolved there and
    // nowhere else.
    for (const QString &name : {QStringLiteral("HR_1"), QStringLiteral("HR_op_mask"), QStringLiteral("HR_frame.png"),
                                QStringLiteral("frame.png_mask"), QStringLiteral("HR_text"), QStringLiteral("HR_text_mask"),
                                QStringLiteral("HR_sh"), QStringLiteral("HR_sh_mask")})
        writeGreyJpeg(folder + QLatin1Char('/') + name, 50);
    // Stored on another computer: found by name in the composite's folder or in Images.
    writeGreyJpeg(images + QStringLiteral("/HR_shared"), 60);
    // The stored paths are of different kinds. A shadow is stored as a base name: "C:\Other\sh" is
    // cut to "sh", also with backslashes, and stands for HR_sh and HR_sh_mask in the composite's
    // folder. The frame's "/elsewhere/frame.png" likewise becomes HR_frame.png, while its mask is
    // stored under its full name. HR_text brings HR_text_mask with it.
    writeComposite(QStringLiteral("all"),
                   record->getID(),
                   imageLayer(placed->getID(), folder + QStringLiteral("/HR_1"), folder + QStringLiteral("/HR_op_mask"),
                              QStringLiteral("C:\\Other\\sh"))
                       + frameLayer(QStringLiteral("/elsewhere/frame.png"), folder + QStringLiteral("/frame.png_mask"))
                       + textLayer(folder + QStringLiteral("/HR_text"))
                       + imageLayer(QString(), QStringLiteral("/gone/HR_shared")));

    const IoResult<std::vector<CompositeUtils::CompositeItem>> items
        = CompositeUtils::getCompositeImageAndArributes(*m_project, *record);
    ASSERT_TRUE(items.ok()) << items.errorMessage().toStdString();
    // Layers follow the order of the template. Within the first layer the placed image comes
    // first, then its image mask, its opacity mask and the shadow with its mask; a frame or text
    // gives its picture before its mask.
    EXPECT_EQ(names(items.value()),
              (QStringList{QStringLiteral("image:") + placed->getID(), QStringLiteral("HR_1"),
                           QStringLiteral("HR_op_mask"), QStringLiteral("HR_sh"), QStringLiteral("HR_sh_mask"),
                           QStringLiteral("HR_frame.png"), QStringLiteral("frame.png_mask"), QStringLiteral("HR_text"),
                           QStringLiteral("HR_text_mask"), QStringLiteral("HR_shared")}));
    EXPECT_EQ(items.value().back().file, images + QStringLiteral("/HR_shared"));
    // Compares the pointers: the list holds the very record that was placed, not another one with
    // the same id.
    EXPECT_EQ(items.value().front().image, placed);
}

TEST_F(CompositeUtilsTest, AMissingFileStopsTheListWithItsMessage)
{
    const std::shared_ptr<ImageData> record = compositeRecord(QStringLiteral("miss"));
    const QString folder = compositeFolder(QStringLiteral("miss"));
    const QString id = record->getID();
    // One row for each kind of file a layer can name, with the message expected when that file is
    // missing.
    struct Case
    {
        const char *what;
        QString layer;
        QString message;
    };
    // An empty argument means that the layer names no such file, and that is not reported: the
    // opacity row has no image mask either, yet gets the opacity message. When the text file
    // itself is missing the message says "miss.comp"; when just its mask is missing, the record's
    // id is used, as checked after the loop.
    const Case cases[] = {
        {"image mask", imageLayer(QString(), folder + QStringLiteral("/HR_none")),
         QStringLiteral("The mask files for the image: ") + id + QStringLiteral(" are missing.")},
        {"opacity mask", imageLayer(QString(), QString(), folder + QStringLiteral("/HR_none_mask")),
         QStringLiteral("The opacity mask files for the image: ") + id + QStringLiteral(" are missing.")},
        {"frame mask", frameLayer(QStringLiteral("frame.png"), folder + QStringLiteral("/none_mask")),
         QStringLiteral("The mask files for the image: ") + id + QStringLiteral(" are missing.")},
        {"text file", textLayer(folder + QStringLiteral("/HR_none")),
         QStringLiteral("Text masks for the image: miss.comp are missing.")},
        {"shadow", imageLayer(QString(), QString(), QString(), folder + QStringLiteral("/none")),
         QStringLiteral("Drop shadow files for image: ") + id + QStringLiteral(" are missing.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the template of the same composite anew for each row, so a single layer is under
        // test at a time.
        writeComposite(QStringLiteral("miss"), id, c.layer);
        const IoResult<std::vector<CompositeUtils::CompositeItem>> items
            = CompositeUtils::getCompositeImageAndArributes(*m_project, *record);
        ASSERT_FALSE(items.ok());
        EXPECT_EQ(items.errorMessage(), c.message);
    }
    // The text file there, its mask not: the composite's id names it.
    writeGreyJpeg(folder + QStringLiteral("/HR_text"), 20);
    writeComposite(QStringLiteral("miss"), id, textLayer(folder + QStringLiteral("/HR_text")));
    EXPECT_EQ(CompositeUtils::getCompositeImageAndArributes(*m_project, *record).errorMessage(),
              QStringLiteral("Text masks for the image: ") + id + QStringLiteral(" are missing."));
    // The frame's own picture is handed on even when found nowhere.
    writeGreyJpeg(folder + QStringLiteral("/frame_mask"), 20);
    writeComposite(QStringLiteral("miss"), id, frameLayer(QStringLiteral("frame.png"), folder + QStringLiteral("/frame_mask")));
    const IoResult<std::vector<CompositeUtils::CompositeItem>> frame
        = CompositeUtils::getCompositeImageAndArributes(*m_project, *record);
    // A missing frame picture differs from a missing mask: the list succeeds and contains a path
    // at which no file exists. Whoever uses the list has to be ready for that.
    ASSERT_TRUE(frame.ok()) << frame.errorMessage().toStdString();
    EXPECT_EQ(names(frame.value()), (QStringList{QStringLiteral("HR_frame.png"), QStringLiteral("frame_mask")}));
    EXPECT_FALSE(QFileInfo::exists(frame.value().front().file));
}

TEST_F(CompositeUtilsTest, HostileStoredPathsNeverLeaveTheProjectOrTheDataHome)
{
    const std::shared_ptr<ImageData> record = compositeRecord(QStringLiteral("hostile"));
    const QString folder = compositeFolder(QStringLiteral("hostile"));
    const QString outside = pathInHome(QStringLiteral("outside"));
    // Both files really exist, so the error expected below comes from where they lie and not from
    // their absence.
    writeGreyJpeg(outside + QStringLiteral("/x"), 1);
    writeGreyJpeg(outside + QStringLiteral("/secret"), 1);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The link lies inside the composite's folder but leads out of it, so a check of the path's
    // text alone would accept it. What counts is where the link ends.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/secret"), folder + QStringLiteral("/HR_link")));
    // Absolute paths, a relative path that climbs upwards, and the link both by full path and by
    // bare name. Falling back to the file name must not help either: neither "passwd" nor "x" lies
    // in the composite's folder, and HR_link is there just as a link.
    const QString stored[] = {QStringLiteral("/etc/passwd"), QStringLiteral("../../../../../outside/x"),
                              outside + QStringLiteral("/x"), folder + QStringLiteral("/HR_link"),
                              QStringLiteral("HR_link")};
    for (const QString &path : stored) {
        SCOPED_TRACE(path.toStdString());
        writeComposite(QStringLiteral("hostile"), record->getID(), imageLayer(QString(), path));
        const IoResult<std::vector<CompositeUtils::CompositeItem>> items
            = CompositeUtils::getCompositeImageAndArributes(*m_project, *record);
        ASSERT_FALSE(items.ok()) << "found " << (items ? names(items.value()).join(' ').toStdString() : "");
        // The same message as for a file that is simply missing; the caller is not told that
        // something was found outside.
        EXPECT_EQ(items.errorMessage(),
                  QStringLiteral("The mask files for the image: ") + record->getID() + QStringLiteral(" are missing."));
    }
}

TEST_F(CompositeUtilsTest, AShadowMaskOnlyInTheSharedImagesFolderIsFound)
{
    const std::shared_ptr<ImageData> record = compositeRecord(QStringLiteral("shared"));
    const QString images = compositeFolder(QStringLiteral("Images"));
    writeGreyJpeg(images + QStringLiteral("/HR_s1"), 10);
    writeGreyJpeg(images + QStringLiteral("/HR_s1_mask"), 10);
    // The stored path is cut to "s1", from which HR_s1 and HR_s1_mask are formed. The composite's
    // own folder has neither, so both must be found in Images.
    writeComposite(QStringLiteral("shared"), record->getID(),
                   imageLayer(QString(), QString(), QString(), QStringLiteral("/other/computer/s1")));
    const IoResult<std::vector<CompositeUtils::CompositeItem>> items
        = CompositeUtils::getCompositeImageAndArributes(*m_project, *record);
    ASSERT_TRUE(items.ok()) << items.errorMessage().toStdString();
    ASSERT_EQ(items.value().size(), 2u);
    EXPECT_EQ(items.value()[0].file, images + QStringLiteral("/HR_s1"));
    EXPECT_EQ(items.value()[1].file, images + QStringLiteral("/HR_s1_mask"));
}

TEST_F(CompositeUtilsTest, TheCopiesOfAPageGoIntoTheTargetAndTheLayersPointThere)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    const QString target = pathInHome(QStringLiteral("Orvella/Projects/canvas/Templates/copy"));
    ASSERT_TRUE(QDir().mkpath(target));
    Layer *opaque = page->addLayer(QRectF(0.1, 0.1, 0.3, 0.3), Qt::gray);
    Layer *clear = page->addLayer(QRectF(0.5, 0.5, 0.3, 0.3), Qt::gray);
    // The other layer keeps its opacity of 1.0, so the two layers show both sides of the rule that
    // a mask is copied just for a layer that is partly transparent.
    clear->setOpacity(0.5f);
    const QString opaqueMask = opaque->getOpacityMaskFile();
    // The opaque layer gets a mask file on disk as well. Its absence from the target is then due
    // to the opacity and not to a missing source.
    writeGreyJpeg(opaqueMask, 0);
    const QString clearMask = clear->getOpacityMaskFile();
    writeGreyJpeg(clearMask, 128);
    const QString userMasks = pathInHome(QStringLiteral("masks"));
    writeGreyJpeg(userMasks + QStringLiteral("/oval.jpg"), 255);
    // A user mask consists of two files: oval.jpg and a companion named after it without the
    // extension, oval_LR. Both have to arrive in the target's Masks folder.
    writeGreyJpeg(userMasks + QStringLiteral("/oval_LR"), 255);
    ImageArea *area = opaque->getFirstImageArea();
    area->setUserMask(userMasks + QStringLiteral("/oval.jpg"), false);
    const QString oldMask = writeGreyJpeg(QDir(page->getCanvasDir()).filePath(QStringLiteral("HR_old")), 30);
    area->setImageMaskFile(oldMask);

    ASSERT_TRUE(CompositeUtils::copyTemplateAttributes(*page, target).ok());
    EXPECT_FALSE(QFileInfo::exists(QDir(target).filePath(QFileInfo(opaqueMask).fileName())))
        << "opacity 1.0 copies no mask";
    EXPECT_EQ(bytes(QDir(target).filePath(QFileInfo(clearMask).fileName())), bytes(clearMask));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/Masks/oval.jpg")));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/Masks/oval_LR")));
    // The two kinds of mask are named differently in the copy. A user mask keeps its file name
    // under Masks, while the image mask HR_old gets a new HR_ name with the same content, and the
    // area points to the new file.
    EXPECT_EQ(area->getUserMaskFile(), target + QStringLiteral("/Masks/oval.jpg"));
    EXPECT_TRUE(area->getImageMaskFile().startsWith(target + QStringLiteral("/HR_")));
    EXPECT_NE(area->getImageMaskFile(), QDir(target).filePath(QStringLiteral("HR_old")));
    EXPECT_EQ(bytes(area->getImageMaskFile()), bytes(oldMask));

    // Both already in Masks: nothing is copied again, the area still points there.
    writeText(target + QStringLiteral("/Masks/oval.jpg"), QStringLiteral("kept"));
    // The first copy moved the area to the target's file, so it is set back to the source to give
    // the call something to move.
    area->setUserMask(userMasks + QStringLiteral("/oval.jpg"), false);
    ASSERT_TRUE(CompositeUtils::copyUserMaskAttributes(target, area->getUserMaskFile(), *area).ok());
    EXPECT_EQ(bytes(target + QStringLiteral("/Masks/oval.jpg")), QByteArray("kept"));
    EXPECT_EQ(area->getUserMaskFile(), target + QStringLiteral("/Masks/oval.jpg"));

    // A missing user mask names the file it could not copy.
    area->setUserMask(userMasks + QStringLiteral("/gone.jpg"), false);
    EXPECT_EQ(CompositeUtils::copyUserMaskAttributes(target, area->getUserMaskFile(), *area).errorMessage(),
              QStringLiteral("Could not copy file: ") + userMasks + QStringLiteral("/gone.jpg"));
}

TEST_F(CompositeUtilsTest, FramePicturesAndTextFilesOfAPageFollowTheCopy)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    const QDir folder(page->getCanvasDir());
    const QString target = pathInHome(QStringLiteral("Orvella/Projects/canvas/Templates/copy"));
    ASSERT_TRUE(QDir().mkpath(target));
    writeGreyJpeg(folder.filePath(QStringLiteral("HR_frame")), 10);
    writeGreyJpeg(folder.filePath(QStringLiteral("LR_frame")), 20);
    writeGreyJpeg(folder.filePath(QStringLiteral("HR_frame_mask")), 30);
    // A frame stores the base name "frame", from which HR_frame and LR_frame are formed; no file
    // is called just "frame". Its mask is stored under its full name.
    ImageFrame *frame
        = addFrame(*page, folder.filePath(QStringLiteral("frame")), folder.filePath(QStringLiteral("HR_frame_mask")));
    auto textLayer = std::make_unique<TextLayer>(
        page.get(), page->getNextLayerSequenceNum(), QRectF(0.1, 0.1, 0.2, 0.1), m_project.get(), Qt::white, false);
    // The reference is taken before the layer is moved into the page. It stays valid, since the
    // move passes on the pointer and leaves the layer where it is.
    TextImage &text = textLayer->getTextImage();
    page->addLayer(std::move(textLayer), false, false);
    const QString oldText = text.createTextImageFile();

    ASSERT_TRUE(CompositeUtils::copyTemplateAttributes(*page, target).ok());
    const QStringList copied{QStringLiteral("HR_frame"), QStringLiteral("LR_frame"), QStringLiteral("HR_frame_mask")};
    for (const QString &name : copied)
        EXPECT_EQ(bytes(QDir(target).filePath(name)), bytes(folder.filePath(name))) << name.toStdString();
    EXPECT_EQ(frame->getImageFile(), QDir(target).filePath(QStringLiteral("frame")));
    // Unlike the image mask of an ordinary layer, which is given a new name when it is copied.
    EXPECT_EQ(frame->getImageMaskFile(), QDir(target).filePath(QStringLiteral("HR_frame_mask")))
        << "the frame's mask keeps its name";
    EXPECT_FALSE(text.getTextImageFile().isEmpty());
    EXPECT_NE(text.getTextImageFile(), oldText) << "the copy renders its own text file";
}

TEST_F(CompositeUtilsTest, AFramePictureCopiesWhatIsAskedOrNamesTheFileItMisses)
{
    std::unique_ptr<DigitalCanvas> page = canvas(4.0, 4.0, QSize(400, 400));
    const QString source = pathInHome(QStringLiteral("source"));
    const QString target = pathInHome(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(target));
    // This folder is never read: the pictures are looked up in the source folder by the last part
    // of the name, "frame". The same holds for the mask's path below.
    const QString base = QStringLiteral("/elsewhere/frame");
    struct Case
    {
        const char *name;
        QStringList present; // in the source folder
        bool skipHighRes;
        bool skipLowRes;
        QStringList copied;  // into the target folder
        QString error;       // null when the copy succeeds
    };
    const QStringList all{QStringLiteral("HR_frame"), QStringLiteral("LR_frame"), QStringLiteral("frame_mask")};
    // The rows also pin the order of the copy: HR_frame, then the mask, then LR_frame. Without the
    // mask, LR_frame is not copied although it is present, and without LR_frame the other two have
    // already arrived. A failure thus leaves the earlier files in the target. Skipping the high
    // resolution skips the mask too: that row has no mask in the source and still succeeds.
    const Case cases[] = {
        {"everything", all, false, false, all, QString()},
        {"high resolution skipped", {QStringLiteral("LR_frame")}, true, false, {QStringLiteral("LR_frame")}, QString()},
        {"low resolution skipped",
         {QStringLiteral("HR_frame"), QStringLiteral("frame_mask")},
         false,
         true,
         {QStringLiteral("HR_frame"), QStringLiteral("frame_mask")},
         QString()},
        {"no print picture",
         {QStringLiteral("LR_frame"), QStringLiteral("frame_mask")},
         false,
         false,
         {},
         QStringLiteral("Could not copy file: /n/n") + source + QStringLiteral("/HR_frame")},
        {"no mask",
         {QStringLiteral("HR_frame"), QStringLiteral("LR_frame")},
         false,
         false,
         {QStringLiteral("HR_frame")},
         QStringLiteral("Could not copy file: /n/n") + source + QStringLiteral("/frame_mask")},
        {"no screen picture",
         {QStringLiteral("HR_frame"), QStringLiteral("frame_mask")},
         false,
         false,
         {QStringLiteral("HR_frame"), QStringLiteral("frame_mask")},
         QStringLiteral("Could not copy file: ") + source + QStringLiteral("/LR_frame")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from empty folders, as files left by the row before would hide a missing
        // source or look like a copy. QDir counts a folder that does not exist as removed, so this
        // also works if one has not been made yet.
        ASSERT_TRUE(QDir(source).removeRecursively() && QDir().mkpath(source));
        ASSERT_TRUE(QDir(target).removeRecursively() && QDir().mkpath(target));
        for (const QString &name : c.present)
            writeGreyJpeg(QDir(source).filePath(name), 50);
        // A new frame for each row, because a full copy changes the stored path and the next row
        // has to start from the base again.
        ImageFrame *frame = addFrame(*page, base, QStringLiteral("/elsewhere/frame_mask"));
        const IoStatus copied
            = CompositeUtils::copyImageFrameAttributes(source, target, *frame, c.skipHighRes, c.skipLowRes);
        EXPECT_EQ(copied.ok() ? QString() : copied.errorMessage(), c.error);
        QStringList inTarget = QDir(target).entryList(QDir::Files);
        QStringList expected = c.copied;
        // The order in the folder does not matter, so both lists are sorted before they are
        // compared.
        inTarget.sort();
        expected.sort();
        EXPECT_EQ(inTarget, expected);
        // The frame is pointed to the target just when nothing failed and nothing was skipped.
        // After a copy of one resolution the target holds part of the pictures, and the frame
        // keeps its old path.
        const bool moved = c.error.isNull() && !c.skipHighRes && !c.skipLowRes;
        EXPECT_EQ(frame->getImageFile(), moved ? QDir(target).filePath(QStringLiteral("frame")) : base);
    }

    // A mask the target already holds is kept as it is.
    writeText(QDir(target).filePath(QStringLiteral("frame_mask")), QStringLiteral("kept"));
    ImageFrame *frame = addFrame(*page, base, QStringLiteral("/elsewhere/frame_mask"));
    ASSERT_TRUE(CompositeUtils::copyImageFrameAttributes(source, target, *frame, false, true).ok());
    EXPECT_EQ(bytes(QDir(target).filePath(QStringLiteral("frame_mask"))), QByteArray("kept"));
}

} // namespace
} // namespace orvella
