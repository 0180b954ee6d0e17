/*
 * Exports a group through the dialog into a folder under the test home and compares the files
 * there, byte for byte where nothing is recoded, with the proxies or originals they come from. The
 * fixture builds images whose contents differ, openDialog brings up the dialog, and exportInto
 * chooses the folder and waits for the message that ends the run. Tests that loop over cases share
 * one project, so each round installs a new ScriptedUser, empties the target folder and closes the
 * dialog before the next begins.
 */
#include "project/ui/ExportGroup.h"

#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"
#include "framework/GuiThreadCheck.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "project/ui/ExportGroupWorker.h"

#include "../../shell/MainWindowFixture.h"
#include "support/OutsideTool.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace orvella {
namespace {

using test::ScriptedUser;

// Serves both as the entry in the Project menu and as the title of the window it opens.
const QString kExportTitle = QStringLiteral("Export Image Group");

// The number has at least three digits and grows with the size of the group, not with the counter:
// image 1 of 12 becomes 001, image 1 of 1001 becomes 0001. That way the names sort in group order.
// A .comp name turns into .jpg with or without a number, while other names keep their extension,
// or the lack of one.
TEST(ExportGroupNames, TargetNamesKeepTheGroupOrderAndMakeCompositesJpegs)
{
    const struct
    {
        const char *name;
        // Place in the group, counted from 1.
        int counter;
        int count;
        bool numbered;
        const char *expected;
    } cases[] = {
        {"IMG_1.jpg", 1, 12, false, "IMG_1.jpg"},
        {"IMG_1.jpg", 1, 12, true, "001_IMG_1.jpg"},
        {"IMG_12.jpg", 12, 12, true, "012_IMG_12.jpg"},
        {"a.jpg", 1000, 1000, true, "1000_a.jpg"},
        {"a.jpg", 1, 1001, true, "0001_a.jpg"},
        {"a.jpg", 1001, 1001, true, "1001_a.jpg"},
        {"Canvas.comp", 3, 12, false, "Canvas.jpg"},
        {"Canvas.comp", 3, 12, true, "003_Canvas.jpg"},
        {"scan.tif", 2, 12, false, "scan.tif"},
        {"noextension", 1, 12, true, "001_noextension"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ExportGroupWorker::targetName(c.name, c.counter, c.count, c.numbered), QString(c.expected))
            << c.name << " " << c.counter;
    }
}

// A main window with a project whose All Images group the export dialog offers. Each image has an
// original in the camera folder and a low-resolution proxy of its own content.
class ExportGroupTest : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        m_project = newProject(QStringLiteral("Export"));
        ASSERT_TRUE(m_project);
        m_camera = pathInHome(QStringLiteral("camera"));
        m_target = pathInHome(QStringLiteral("exported"));
        ASSERT_TRUE(QDir().mkpath(m_camera));
        // The chooser takes only a folder that exists.
        ASSERT_TRUE(QDir().mkpath(m_target));
        // addImage saves proxies straight into this folder, so it has to exist before the first
        // image is added.
        ASSERT_TRUE(QDir().mkpath(DataHome::getLowResDir(m_project->getProjectDir())));
    }

    void TearDown() override
    {
        // Checked for every test, before the window is taken down: no GUI thread violation may
        // have been counted while the export ran.
        EXPECT_EQ(GuiThreadCheck::violationCount(), 0);
        MainWindowFixture::TearDown();
    }

    // Writes a 400x300 original and a 200x150 proxy to disk, then registers the image that points
    // to them. The position comes from the current list size, so images must be added one after
    // the other for ids and colours to stay distinct.
    std::shared_ptr<ImageData> addImage(const QString &name, bool composite = false)
    {
        const int index = int(m_project->getList().size()) + 1;
        const QString original = QDir(m_camera).filePath(name);
        QImage picture(400, 300, QImage::Format_RGB32);
        // The hue moves on by 37 degrees per image (37, 74, 111 and so on), so a file exported
        // from the wrong image fails the byte comparison.
        picture.fill(QColor::fromHsv((index * 37) % 360, 200, 200));
        // Only a .tif name gets TIFF content; the original of a .comp composite holds JPEG data as
        // well.
        EXPECT_TRUE(name.endsWith(QLatin1String(".tif")) ? ImageUtils::saveAsTIFF(picture, original).ok()
                                                           : ImageUtils::saveJPEG(picture, original, 0.9f).ok());
        auto image = std::make_shared<ImageData>(m_project->getProjectDir(), name, original, 1, m_project.get());
        // The first image gets 70001, the twelfth 70012.
        image->setImageID(QStringLiteral("7%1").arg(index, 4, 10, QLatin1Char('0')));
        image->setHighResSize(picture.size());
        image->setHighResOriginalSize(picture.size());
        image->setIsCompositeImage(composite);
        // The proxy is named by the image's id, with no extension, and holds JPEG data whatever
        // the type of the original.
        const QString low = QDir(DataHome::getLowResDir(m_project->getProjectDir())).filePath(image->getID());
        EXPECT_TRUE(ImageUtils::saveJPEG(picture.scaled(200, 150), low, 0.8f).ok());
        m_project->addImage(image, false);
        return image;
    }

    void addImages(int count)
    {
        for (int i = 1; i <= count; ++i)
            addImage(QStringLiteral("IMG_%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    }

    // Opens the project when it is not, then the dialog from the Project menu; ticks the boxes by
    // their captions.
    QWidget *openDialog(const QStringList &ticked = {})
    {
        // Tests that loop call this once per case; the project is opened only the first time.
        if (!ImageMain::getProject()) {
            EXPECT_TRUE(openOnWorker(m_project).isNull());
        }
        test::chooseMenuItem(&window(), {QStringLiteral("Project"), kExportTitle});
        QWidget *dialog = test::waitForWindow(kExportTitle);
        EXPECT_NE(dialog, nullptr);
        for (const QString &caption : ticked) {
            // A caption that matches no check box fails the test here but leaves the dialog usable
            // for the remaining steps.
            auto *box = qobject_cast<QCheckBox *>(test::findButton(dialog, caption));
            EXPECT_NE(box, nullptr) << caption.toStdString();
            if (box)
                test::click(box);
        }
        return dialog;
    }

    // "Export To..." into the folder, then the wait for the message that ends the export.
    void exportInto(QWidget *dialog, const QString &folder, const QString &endTitle)
    {
        // The answer has to be armed before the click, because the file chooser comes up and is
        // answered while the click is being handled; fired() is checked right after it.
        const auto chooser = test::acceptNextFileChooser({folder});
        test::clickButton(dialog, QStringLiteral("Export To..."));
        EXPECT_TRUE(chooser->fired());
        // The count must be exactly one, so a message left over from an earlier case would satisfy
        // the wait too soon. Loops therefore install a new ScriptedUser before each export.
        EXPECT_TRUE(test::waitUntil([&] { return shownWithTitle(endTitle) == 1; }, 60000)) << endTitle.toStdString();
    }

    // Lists plain files only, sorted by name; a subfolder in the target does not show up here.
    QStringList exported() const { return QDir(m_target).entryList(QDir::Files, QDir::Name); }
    QByteArray lowResBytes(const ImageData &image) const { return fileBytes(image.getLowResImageFile()); }

    std::shared_ptr<ImageProject> m_project;
    QString m_camera;
    QString m_target;
};

TEST_F(ExportGroupTest, RenamedProxiesGetTheirPlaceInTheGroupAndOriginalsStay)
{
    addImages(12);
    // Read before the export, so that the comparison at the end shows the original was not
    // touched.
    const QByteArray firstOriginal = fileBytes(m_project->getList().front()->getOriginalFile());
    QWidget *dialog = openDialog({QStringLiteral("Rename images to retain sequence.")});
    exportInto(dialog, m_target, QStringLiteral("Export Complete"));

    QStringList expected;
    // Image 2 is expected as 002_IMG_02.jpg: three digits for the place, two for the number
    // already in the name.
    for (int i = 1; i <= 12; ++i)
        expected << QStringLiteral("%1_IMG_%2.jpg").arg(i, 3, 10, QLatin1Char('0')).arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(exported(), expected);
    const std::vector<std::shared_ptr<ImageData>> images = m_project->getList();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(fileBytes(QDir(m_target).filePath(expected[i])), lowResBytes(*images[std::size_t(i)])) << i;
    EXPECT_EQ(fileBytes(images.front()->getOriginalFile()), firstOriginal);
    EXPECT_EQ(lastShownText(QStringLiteral("Export Complete")), QStringLiteral("Export Completed Successfully!"));
}

// Without high-res, each image is exported as its proxy under its own name, so scan.tif then holds
// the proxy's JPEG bytes. With high-res, the photo and the TIFF come from their originals, but the
// composite still comes from its proxy.
TEST_F(ExportGroupTest, WhatIsWrittenForEachKindOfImage)
{
    const std::shared_ptr<ImageData> tiff = addImage(QStringLiteral("scan.tif"));
    const std::shared_ptr<ImageData> composite = addImage(QStringLiteral("Canvas.comp"), true);
    const std::shared_ptr<ImageData> photo = addImage(QStringLiteral("IMG_01.jpg"));
    const struct
    {
        const char *name;
        QStringList ticked;
        // Expected file names with their exact contents.
        std::vector<std::pair<QString, QByteArray>> files;
    } cases[] = {
        {"proxies",
         {},
         {{"Canvas.jpg", lowResBytes(*composite)}, {"IMG_01.jpg", lowResBytes(*photo)}, {"scan.tif", lowResBytes(*tiff)}}},
        {"high-res, a composite from its proxy",
         {QStringLiteral("Export high-res (excludes composite images).")},
         {{"Canvas.jpg", lowResBytes(*composite)},
          {"IMG_01.jpg", fileBytes(photo->getOriginalFile())},
          {"scan.tif", fileBytes(tiff->getOriginalFile())}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUser::install();
        QDir(m_target).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_target));
        QWidget *dialog = openDialog(c.ticked);
        exportInto(dialog, m_target, QStringLiteral("Export Complete"));
        // The size check catches additional files, which the loop over the expected names would
        // miss.
        ASSERT_EQ(exported().size(), qsizetype(c.files.size()));
        for (const auto &[file, bytes] : c.files)
            EXPECT_EQ(fileBytes(QDir(m_target).filePath(file)), bytes) << file.toStdString();
        test::pressKey(dialog, Qt::Key_Escape);
        // The old dialog must be gone, or the next openDialog could find it in place of the new
        // one.
        ASSERT_TRUE(test::waitForWindowGone(kExportTitle));
    }
}

TEST_F(ExportGroupTest, CroppedImagesAreBaselineJpegsOfTheProxySize)
{
    addImages(2);
    // Set before the export because the crop is sized by this preference, not by the 200x150 proxy
    // on disk: 400x300 scaled to a long side of 320 gives 320x240.
    ImagePreferences::setLowResSize(320);
    QWidget *dialog = openDialog({QStringLiteral("Crop images using 1st Crop Mask in list.")});
    exportInto(dialog, m_target, QStringLiteral("Export Complete"));
    ASSERT_EQ(exported(), (QStringList{"IMG_01.jpg", "IMG_02.jpg"}));
    // ImageMagick reads the file independently of the program's own image code. It prints quality,
    // width, height and interlacing; "None" means the JPEG is baseline and not progressive.
    const test::OutsideToolRun identify = test::runOutsideTool(
        QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%Q %w %h %[interlace]\n"),
                                     QDir(m_target).filePath(QStringLiteral("IMG_01.jpg"))});
    ASSERT_EQ(identify.exitCode, 0) << identify.output.toStdString();
    EXPECT_EQ(identify.output.trimmed(), QStringLiteral("95 320 240 None"));
    for (const std::shared_ptr<ImageData> &image : m_project->getList())
        EXPECT_FALSE(image->getCropSets().isEmpty()) << "the default mask is the image's now";
}

// Each case puts files holding "before" in the folder, so that a name clash raises the overwrite
// question at a known image. Afterwards every one of the five names is checked: it holds the proxy
// if the case lists it as written, otherwise it is absent or still says "before".
TEST_F(ExportGroupTest, QuestionsAndStopsEndTheExportWithTheirOwnMessage)
{
    const QString overwrite = QStringLiteral("Overwrite existing files?");
    const struct
    {
        const char *name;
        QStringList existing; // files in the folder before the export
        // Index of the option chosen: 0 overwrites, 1 cancels.
        int answer;           // to the overwrite question
        bool closeWhileAsked;
        // One even where two files clash, since a single yes covers the rest of the export.
        int questions;
        QString endTitle;
        QString endText;
        QStringList written; // of IMG_01..IMG_05, those the export wrote
    } cases[] = {
        {"cancel at the third image", {"IMG_03.jpg"}, 1, false, 1, "Export Canceled", "2 files exported.",
         {"IMG_01.jpg", "IMG_02.jpg"}},
        {"overwrite once for every clash", {"IMG_02.jpg", "IMG_04.jpg"}, 0, false, 1, "Export Complete",
         "Export Completed Successfully!", {"IMG_01.jpg", "IMG_02.jpg", "IMG_03.jpg", "IMG_04.jpg", "IMG_05.jpg"}},
        {"closed while the second image is asked for", {"IMG_02.jpg"}, 0, true, 1, "Export Complete",
         "Export Completed Successfully!", {"IMG_01.jpg", "IMG_02.jpg"}},
    };
    addImages(5);
    const std::vector<std::shared_ptr<ImageData>> images = m_project->getList();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUser::install();
        QDir(m_target).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_target));
        // The path is relative to the test home, where "exported" is the target folder.
        for (const QString &file : c.existing)
            writeFile(QStringLiteral("exported/") + file, "before");
        ScriptedUser::Reply reply;
        reply.option = c.answer;
        // Must follow install(), which puts a new ScriptedUser in place, and precede the export
        // that asks.
        ScriptedUser::current().answer(overwrite, reply);
        QWidget *dialog = openDialog();
        if (c.closeWhileAsked) {
            // Escape goes to the export dialog while the question is still up, so the export
            // learns of the closing in the middle of its second image. The title check keeps other
            // messages from triggering it.
            ScriptedUser::current().setWhileShown([dialog](const UserDialogs::Message &message) {
                if (message.title == QLatin1String("Overwrite existing files?"))
                    QTest::keyClick(dialog, Qt::Key_Escape);
            });
        }
        exportInto(dialog, m_target, c.endTitle);
        EXPECT_EQ(shownWithTitle(overwrite), c.questions);
        EXPECT_EQ(lastShownText(c.endTitle), c.endText);
        for (int i = 0; i < 5; ++i) {
            const QString file = QStringLiteral("IMG_%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'));
            const QByteArray bytes = fileBytes(QDir(m_target).filePath(file));
            if (c.written.contains(file))
                EXPECT_EQ(bytes, lowResBytes(*images[std::size_t(i)])) << file.toStdString();
            else
                EXPECT_TRUE(bytes.isEmpty() || bytes == "before") << file.toStdString();
        }
        // In the closing case the dialog has already had its Escape; only the wait below remains.
        if (!c.closeWhileAsked) {
            test::pressKey(dialog, Qt::Key_Escape);
        }
        ASSERT_TRUE(test::waitForWindowGone(kExportTitle));
    }
}

// In the first case a folder occupies the name of the second file, so one file is written before
// the stop. In the second the target is the camera folder, where the proxy of IMG_01.jpg would
// land on its own original.
TEST_F(ExportGroupTest, AWriteThatCannotBeMadeStopsWithTheErrorAndNoSuccess)
{
    addImages(3);
    const struct
    {
        const char *name;
        QStringList ticked;
        std::function<QString()> prepare; // makes the clash, answers the folder to choose
        QString named; // in the error
        QStringList written;
    } cases[] = {
        {"a folder where the second file goes",
         {},
         [this] {
             QDir().mkpath(QDir(m_target).filePath(QStringLiteral("IMG_02.jpg")));
             return m_target;
         },
         QStringLiteral("IMG_02.jpg"),
         {"IMG_01.jpg"}},
        {"proxies into the originals' own folder",
         {},
         [this] { return m_camera; },
         QDir(m_camera).filePath(QStringLiteral("IMG_01.jpg")),
         {}},
    };
    // Taken once before any case runs; each case must leave the original with these bytes.
    const QByteArray original = fileBytes(QDir(m_camera).filePath(QStringLiteral("IMG_01.jpg")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUser::install();
        QDir(m_target).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_target));
        // Runs after the folder has been emptied, or the clash it sets up would be deleted again.
        const QString folder = c.prepare();
        QWidget *dialog = openDialog(c.ticked);
        exportInto(dialog, folder, QStringLiteral("Could Not Copy Images"));
        EXPECT_TRUE(lastShownText(QStringLiteral("Could Not Copy Images")).contains(c.named))
            << lastShownText(QStringLiteral("Could Not Copy Images")).toStdString();
        EXPECT_EQ(shownWithTitle(QStringLiteral("Export Complete")), 0);
        // The folder named IMG_02.jpg is not counted, as exported() lists files only. For the
        // camera case this shows that the usual target stayed empty.
        EXPECT_EQ(exported(), c.written);
        EXPECT_EQ(fileBytes(QDir(m_camera).filePath(QStringLiteral("IMG_01.jpg"))), original);
        test::pressKey(dialog, Qt::Key_Escape);
        ASSERT_TRUE(test::waitForWindowGone(kExportTitle));
    }
}

TEST_F(ExportGroupTest, AMissingSourceStopsTheExportThereWithoutSuccess)
{
    addImages(3);
    // Removes the second image's proxy, so the first file is exported and the third is never
    // reached.
    ASSERT_TRUE(QFile::remove(m_project->getList()[1]->getLowResImageFile()));
    QWidget *dialog = openDialog();
    exportInto(dialog, m_target, QStringLiteral("Could not find image"));
    EXPECT_TRUE(lastShownText(QStringLiteral("Could not find image")).startsWith(QStringLiteral("<html>Could not file image file:<p><p>")));
    EXPECT_EQ(shownWithTitle(QStringLiteral("Export Complete")), 0);
    EXPECT_EQ(exported(), QStringList{QStringLiteral("IMG_01.jpg")});
}

TEST_F(ExportGroupTest, ANameThatIsNoFileNameWritesNothingOutsideTheFolder)
{
    // The original lands beside the camera folder, since the name climbs one level up.
    addImage(QStringLiteral("../escaped.jpg"));
    QWidget *dialog = openDialog();
    // Exporting one level below m_target means that a file following the "../" would end up in
    // m_target, where exported() would see it.
    const QString deeper = QDir(m_target).filePath(QStringLiteral("deeper"));
    ASSERT_TRUE(QDir().mkpath(deeper));
    exportInto(dialog, deeper, QStringLiteral("Could Not Copy Images"));
    EXPECT_TRUE(exported().isEmpty());
    EXPECT_TRUE(QDir(deeper).isEmpty());
}

TEST_F(ExportGroupTest, AChosenFolderThatIsGoneBeforeTheExportIsRefused)
{
    addImages(1);
    QWidget *dialog = openDialog();
    ASSERT_TRUE(QDir().mkpath(m_target));
    // The chooser takes only folders that exist; this one is replaced by a file the moment it is
    // chosen, as a drive that is pulled out would leave it.
    const auto chooser = test::whenWindowShows(QStringLiteral("Select Folder"), [this](QWidget *window) {
        auto *files = qobject_cast<QFileDialog *>(window);
        ASSERT_NE(files, nullptr);
        // The swap happens inside the dialog's own signal, so the folder still exists when the
        // dialog accepts it. Afterwards the path is there but is a file, which must be refused
        // like a missing folder.
        QObject::connect(files, &QFileDialog::fileSelected, files, [this](const QString &) {
            QDir(m_target).removeRecursively();
            writeFile(QStringLiteral("exported"), "a file");
        });
        // This is the object name Qt gives the name field of its own, non-native file dialog.
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(m_target);
        test::clickButton(files, QStringLiteral("Save"));
    });
    test::clickButton(dialog, QStringLiteral("Export To..."));
    EXPECT_TRUE(chooser->fired());
    EXPECT_TRUE(test::waitUntil([] { return shownWithTitle(QStringLiteral("Folder Doesn't Exist")) == 1; }));
    EXPECT_EQ(lastShownText(QStringLiteral("Folder Doesn't Exist")),
              QStringLiteral("<html>The folder you specifed does not exist. <p>Please select a different folder."));
    EXPECT_EQ(shownWithTitle(QStringLiteral("Export Complete")), 0);
}

} // namespace
} // namespace orvella
