/*
 * Tests a media build of an order from end to end: what lands in the zip parts, which dialogs
 * appear, and when the order is cancelled instead. Each test orders images through the fixture,
 * disturbs something on disk, in the records or in the application state, scripts the user's
 * answers and then calls build(). After that it reads the parts back, along with the records, the
 * messages shown and the builder's cancelled flag. The dialogs, the host and the current project
 * are process-wide, so SetUp installs them and TearDown puts them back.
 */
#include "labupload/BuildOrderFile.h"

#include "base/AppState.h"
#include "base/ArchiveBudget.h"
#include "base/ZipReader.h"
#include "base/settings/LocalHost.h"
#include "base/settings/RemoteHost.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/DataHome.h"
#include "editor/RotateMismatchPanel.h"
#include "image/ImageData.h"
#include "image/ImageDimensions.h"
#include "image/ImageUtils.h"
#include "labupload/OriginalReorientation.h"
#include "lan/FileDispatcher.h"
#include "order/OrderData.h"
#include "project/ui/ProjectImportViews.h"

#include "support/DialogDriver.h"
#include "support/EventWait.h"
#include "support/FileFixtures.h"
#include "support/CompositeFixture.h"
#include "support/LocateImageDriver.h"
#include "support/OrderTestProject.h"
#include "support/ProjectFixture.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace orvella {
namespace {

// The size goes into each record and is also the default pixel size, so an image mismatches only
// when a test asks for other pixels. It is not square on purpose: turned, it becomes 40 x 60,
// which can be told from a crop such as 50 x 40.
const QSize kRecorded(60, 40);

// A media build of the test project's current order, every ordered original a small noise JPEG
// whose record knows its size. The build runs whole on a worker while the test plays the
// photographer in the real locate and re-orientation dialogs; messages go to the scripted user.
class BuildOrderFileCopyTest : public test::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // The base fixture has to be set up first, because the project folder and the home paths
        // used from here on come from it.
        kit = std::make_unique<test::OrderTestProject>(projectFolder(QStringLiteral("Wedding")));
        AppState::setProject(kit->project.get());
        AppState::setLab(kit->lab, kit->lab->getLabID(), QStringLiteral("Test Lab"));
        AppState::setDialogParent(&window);
        ImportViews::install(&views);
        RotateMismatchPanel::installForOrders();
        // Points the finished orders into the test's own home, so that a build writes nothing to a
        // real order folder.
        PreferencesFile::putPreference(QStringLiteral("order-file-dir"),
                                         pathInHome(QStringLiteral("orders")));
        // The first value of an answer is the index of the button pressed, counted from 0. This
        // answer is registered for every test; those whose build is cancelled check that the
        // message was not shown.
        test::ScriptedUser::current().answer(QStringLiteral("Order Created Successfully"),
                                             {1, false, QString()});
    }
    // Undoes the process-wide settings of SetUp, and the host that one test switches, so the next
    // test starts from the local computer with no dialogs installed.
    void TearDown() override
    {
        DataHome::setCurrentHost(DataHome::LOCAL_HOST());
        OriginalReorientation::install({});
        ImportViews::install(nullptr);
        AppState::setDialogParent(nullptr);
        // The builder was given a plain pointer to the order inside kit, so it must go before kit
        // does.
        builder.reset();
        kit.reset();
        ProjectFixture::TearDown();
    }

    // An ordered image whose original, of the given pixels, lies at photos/<name>; its record says
    // it is 60 x 40.
    std::shared_ptr<ImageData> orderImage(const QString &name, const QSize &pixels = kRecorded)
    {
        std::shared_ptr<ImageData> image = kit->addImage(name);
        const QString original = pathInHome(QStringLiteral("photos/") + name);
        // Seeding the noise with the hash of the name gives a.jpg and b.jpg different bytes, so
        // comparing a zip entry with its file also shows that the right original was taken. The
        // checks here are EXPECT because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(test::writeNoiseJpeg(original, pixels, static_cast<quint32>(qHash(name))));
        image->setOriginalImage(original);
        // The record gets 60 x 40 whatever the pixels are. Passing 50 x 40 pixels therefore makes
        // a file that disagrees with its record, which the tests for rotated and cropped originals
        // rely on.
        image->setHighResOriginalSize(kRecorded);
        EXPECT_TRUE(image->saveData().ok());
        kit->order().updateQty(image, kit->firstCrop(*image), kit->size(QStringLiteral("4x6")), 1, false);
        return image;
    }

    // The whole media build, on a worker; true when it ran to its end.
    bool build()
    {
        // Each call makes a new builder over the same order and drops the one before, so the
        // helpers that read the parts see only the latest build. The messages of the scripted user
        // are not reset here.
        builder
            = std::make_shared<BuildOrderFile>(false, std::make_shared<OrderData>(), &window, &kit->order());
        return test::runOnWorker([this] { builder->run(); }, 30000);
    }

    // Every entry of every part the build left, by name, with its bytes.
    QMap<QString, QByteArray> entriesInParts() const
    {
        // Needs an earlier build(), since the builder is null until then. A name found twice keeps
        // one value, so duplicates can't be seen here; namesInParts shows them. A part that
        // doesn't open is skipped, and a missing name then reads as an empty byte array.
        QMap<QString, QByteArray> entries;
        QDirIterator parts(builder->getOrderFileDir(), {QStringLiteral("*.zip")}, QDir::Files);
        while (parts.hasNext()) {
            IoResult<std::unique_ptr<ZipReader>> reader = ZipReader::open(parts.next());
            if (!reader)
                continue;
            for (qint64 index = 0; index < reader.value()->entryCount(); ++index) {
                const QString name = reader.value()->entry(index).value().name;
                entries.insert(name, reader.value()->readEntry(name, ArchiveBudget::of(ArchiveKind::UpdateArchive)).value());
            }
        }
        return entries;
    }

    // The names of the entries of every part, as often as they were written.
    QStringList namesInParts() const
    {
        // A list rather than a map, so a file packed twice appears twice and a comparison with the
        // expected names fails.
        QStringList names;
        QDirIterator parts(builder->getOrderFileDir(), {QStringLiteral("*.zip")}, QDir::Files);
        while (parts.hasNext()) {
            IoResult<std::unique_ptr<ZipReader>> reader = ZipReader::open(parts.next());
            for (qint64 index = 0; reader && index < reader.value()->entryCount(); ++index)
                names.append(reader.value()->entry(index).value().name);
        }
        return names;
    }

    // A saved composite of the project, ordered, whose one image area holds the source image and a
    // mask file.
    void orderComposite(const QString &name, const QString &sourceId, const QString &mask)
    {
        // The composite is first ordered like a plain image and then marked as a composite, so it
        // has an original and a record of its own besides its template.
        const std::shared_ptr<ImageData> composite = orderImage(name);
        composite->setIsCompositeImage(true);
        composite->setCompositePath(QStringLiteral("Templates"));
        const QString templates = QDir(kit->project->getProjectDir()).filePath(QStringLiteral("Templates"));
        // Inside the data home: a file stored elsewhere never reaches an order.
        const QString maskFile = writeFile(QStringLiteral("Orvella/masks/") + mask, "mask of " + mask.toUtf8());
        // The template folder is an absolute path while writeFile takes one relative to the test
        // home, hence the conversion here and for the template below.
        writeFile(QDir(pathInHome(QString()))
                      .relativeFilePath(templates + QLatin1Char('/') + name + QStringLiteral("/lowRes.jpg")),
                  "preview");
        // The template carries the composite's own ID, and its image area names the source by ID
        // but the mask by its full path.
        writeFile(
            QDir(pathInHome(QString()))
                .relativeFilePath(templates + QLatin1Char('/') + name + QStringLiteral("/template.xml")),
            (QStringLiteral("<Template><ImageDataID>") + composite->getID()
             + QStringLiteral("</ImageDataID><Layer><LayerType>type-image</LayerType><ImageArea><Image>") + sourceId
             + QStringLiteral("</Image><ImageMaskFile>") + maskFile
             + QStringLiteral("</ImageMaskFile></ImageArea></Layer></Template>"))
                .toUtf8());
    }

    // The record's file as the project keeps it on disk.
    static QString recordOnDisk(ImageData &image)
    {
        // Reads the file instead of asking the object, so a new path that was set in memory but
        // not saved makes the check fail.
        return QString::fromUtf8(test::contentsOf(image.getDataFile()));
    }

    // Covers the whole test, not just the last build: a message shown in two builds is counted
    // twice.
    static std::vector<test::ScriptedUser::Shown> shownTitled(const QString &title)
    {
        return test::ScriptedUser::current().shownTitled(title);
    }

    // Members are destroyed in reverse order, so the window and the views outlast the kit and the
    // builder that use them.
    QWidget window;
    ProjectImportViews views;
    std::unique_ptr<test::OrderTestProject> kit;
    std::shared_ptr<BuildOrderFile> builder;
};

TEST_F(BuildOrderFileCopyTest, TwoOriginalsOfOneMovedFolderAskOnceAndBothRecordsAreSaved)
{
    const std::shared_ptr<ImageData> first = orderImage(QStringLiteral("a.jpg"));
    const std::shared_ptr<ImageData> second = orderImage(QStringLiteral("b.jpg"));
    const QString moved = pathInHome(QStringLiteral("moved"));
    // Renaming the folder breaks both recorded paths at once while keeping the two files side by
    // side, so the answer for a.jpg is enough to find b.jpg.
    ASSERT_TRUE(QDir().rename(pathInHome(QStringLiteral("photos")), moved));

    // The driver answers with a.jpg whenever the dialog opens, so the count of dialogs below is
    // what proves that b.jpg was found without asking.
    test::LocateImageDriver locate([&](LocateImage &dialog) {
        EXPECT_TRUE(dialog.chooseImage(QDir(moved).filePath(QStringLiteral("a.jpg"))));
    });
    ASSERT_TRUE(build());

    EXPECT_EQ(locate.shown(), 1) << "the second original is found in the folder of the first";
    for (const std::shared_ptr<ImageData> &image : {first, second}) {
        const QString found = QDir(moved).filePath(image->getName());
        EXPECT_EQ(image->getOriginalFile(), found);
        EXPECT_TRUE(recordOnDisk(*image).contains(found)) << image->getName().toStdString();
    }
    const QMap<QString, QByteArray> entries = entriesInParts();
    EXPECT_EQ(entries.value(QStringLiteral("a.jpg")),
              test::contentsOf(QDir(moved).filePath(QStringLiteral("a.jpg"))));
    EXPECT_EQ(entries.value(QStringLiteral("b.jpg")),
              test::contentsOf(QDir(moved).filePath(QStringLiteral("b.jpg"))));
}

TEST_F(BuildOrderFileCopyTest, LeavingTheLocateDialogWithoutAFileCancelsTheOrder)
{
    orderImage(QStringLiteral("a.jpg"));
    ASSERT_TRUE(QFile::remove(pathInHome(QStringLiteral("photos/a.jpg"))));
    // "No" goes back to locating; "Yes" to "Cancel Order?" leaves the dialog without a file.
    test::ScriptedUser::current().answer(QStringLiteral("Cancel Order?"), {0, false, QString()});
    test::LocateImageDriver locate([](LocateImage &dialog) { dialog.cancel(); });
    ASSERT_TRUE(build());

    EXPECT_EQ(locate.shown(), 1);
    ASSERT_EQ(shownTitled(QStringLiteral("Cancel Order?")).size(), 1u);
    EXPECT_EQ(shownTitled(QStringLiteral("Cancel Order?")).front().buttons,
              (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    // Index 1 is "No", so the button selected at first is the one that keeps the order.
    EXPECT_EQ(shownTitled(QStringLiteral("Cancel Order?")).front().message.initialButton, 1);
    EXPECT_TRUE(builder->getOrderCanceled());
    EXPECT_FALSE(QFileInfo::exists(builder->getOrderFileDir()));
    EXPECT_TRUE(shownTitled(QStringLiteral("Order Created Successfully")).empty());
}

TEST_F(BuildOrderFileCopyTest, ALocateDialogThatCannotBeShownStopsTheBuildWithItsMessage)
{
    orderImage(QStringLiteral("a.jpg"));
    ASSERT_TRUE(QFile::remove(pathInHome(QStringLiteral("photos/a.jpg"))));
    // Takes away the views that SetUp installed. The original is missing and there is no dialog to
    // ask with, so the build has to end with an error message rather than wait for an answer.
    ImportViews::install(nullptr);
    ASSERT_TRUE(build());

    const std::vector<test::ScriptedUser::Shown> failed
        = shownTitled(QStringLiteral("Could Not Create Order!"));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(
        failed.front().message.text,
        QStringLiteral("<html>There was a problem creating your order. <p>Please restart the application and "
                       "try again."));
    EXPECT_TRUE(builder->getOrderCanceled());
    EXPECT_FALSE(QFileInfo::exists(builder->getOrderFileDir()));
    EXPECT_TRUE(shownTitled(QStringLiteral("Order Created Successfully")).empty());
}

TEST_F(BuildOrderFileCopyTest, AnOriginalTheNetworkedComputerCannotGiveIsLocatedInstead)
{
    const std::shared_ptr<ImageData> image = orderImage(QStringLiteral("a.jpg"));
    // Taken before the path is replaced: the file itself stays where it is, and this is the path
    // the user later picks in the locate dialog.
    const QString here = image->getOriginalFile();
    image->setOriginalImage(QStringLiteral("studio/a.jpg"));
    // With a remote host current, the original is looked for on the networked computer. The
    // failure is reported first, and then the same locate dialog opens as for a missing local
    // file.
    DataHome::setCurrentHost(RemoteHost(QStringLiteral("studio"), QStringLiteral("Orvella")));
    test::LocateImageDriver locate([&](LocateImage &dialog) { EXPECT_TRUE(dialog.chooseImage(here)); });
    ASSERT_TRUE(build());

    const std::vector<test::ScriptedUser::Shown> unread = shownTitled(QStringLiteral("Unable to Read File"));
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(unread.front().message.text,
              QStringLiteral(
                  "<html>An error occurred while reading the image from the networked <p>computer. "
                  "Please make sure Ov Photaria is running on the <p>networked computer and try again."));
    EXPECT_EQ(locate.shown(), 1);
    EXPECT_EQ(image->getOriginalFile(), here);
    EXPECT_EQ(entriesInParts().value(QStringLiteral("a.jpg")), test::contentsOf(here));
}

TEST_F(BuildOrderFileCopyTest, CompositesBringTheirSourcesAndFilesEachOnce)
{
    orderImage(QStringLiteral("a.jpg"));
    const std::shared_ptr<ImageData> unordered = orderImage(QStringLiteral("b.jpg"));
    // Leaves b.jpg in the project without an order of its own, so it can reach the parts only as
    // the source of c2. a.jpg is both ordered and the source of c1, and must still go in once.
    kit->order().removeImageOrders(*unordered);
    orderComposite(QStringLiteral("c1"), QStringLiteral("id-a.jpg"), QStringLiteral("shared_mask"));
    orderComposite(QStringLiteral("c2"), QStringLiteral("id-b.jpg"), QStringLiteral("shared_mask"));
    ASSERT_TRUE(build());

    ASSERT_FALSE(builder->getOrderCanceled());
    QStringList names = namesInParts();
    // The order description is in the parts as well but is not under test here. Sorting makes the
    // comparison independent of the order in which files are packed.
    names.removeAll(QStringLiteral("order.xml"));
    names.sort();
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("shared_mask")}))
        << "an ordered source goes in as itself, a shared file once";
}

// Runs three builds on one order: one complete, one with a file removed and one with a template
// that names a foreign path. The order itself stays the same, so only the files on disk decide the
// outcome.
TEST_F(BuildOrderFileCopyTest, EveryLabFileOfAnOrderedCompositeGoesInAndAMissingMaskStopsTheOrder)
{
    using test::CompositeXml;
    const std::shared_ptr<ImageData> placed = orderImage(QStringLiteral("a.jpg"));
    const std::shared_ptr<ImageData> composite = orderImage(QStringLiteral("page.jpg"));
    composite->setIsCompositeImage(true);
    const QString folder
        = QDir(kit->project->getProjectDir()).filePath(QStringLiteral("Templates/1700000000001"));
    const QString relative = QDir(pathInHome(QString())).relativeFilePath(folder) + QLatin1Char('/');
    const QStringList labFiles{QStringLiteral("HR_1"),         QStringLiteral("HR_op_mask"),
                               QStringLiteral("HR_sh"),        QStringLiteral("HR_sh_mask"),
                               QStringLiteral("HR_frame.png"), QStringLiteral("frame.png_mask"),
                               QStringLiteral("HR_text"),      QStringLiteral("HR_text_mask")};
    for (const QString &name : labFiles)
        writeFile(relative + name, "lab file " + name.toUtf8());
    writeFile(relative + QStringLiteral("lowRes.jpg"), "preview");
    // The layers are given sh and frame.png, while the files on disk are HR_sh, HR_sh_mask and
    // HR_frame.png. The loop after the build thus also covers files whose names are not passed
    // here as they stand.
    writeFile(relative + QStringLiteral("template.xml"),
              CompositeXml::document(composite->getID(),
                                     CompositeXml::imageLayer(placed->getID(), folder + QStringLiteral("/HR_1"),
                                                              folder + QStringLiteral("/HR_op_mask"),
                                                              folder + QStringLiteral("/sh"))
                                         + CompositeXml::frameLayer(QStringLiteral("frame.png"),
                                                                    folder + QStringLiteral("/frame.png_mask"))
                                         + CompositeXml::textLayer(folder + QStringLiteral("/HR_text")))
                  .toUtf8());
    ASSERT_TRUE(build());
    ASSERT_FALSE(builder->getOrderCanceled());
    const QMap<QString, QByteArray> entries = entriesInParts();
    for (const QString &name : labFiles)
        EXPECT_EQ(entries.value(name), "lab file " + name.toUtf8()) << name.toStdString();
    EXPECT_TRUE(entries.contains(placed->getName()));
    const QString order = QString::fromUtf8(entries.value(QStringLiteral("order.xml")));
    EXPECT_TRUE(order.contains(QStringLiteral("<DigitalTemplate>"))) << order.toStdString();

    // HR_1 is a file the image layer names directly. Without it the second build is cancelled,
    // with a message that gives the composite's ID.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/HR_1")));
    ASSERT_TRUE(build());
    EXPECT_TRUE(builder->getOrderCanceled());
    const auto stopped = shownTitled(QStringLiteral("Could Not Create Order!"));
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_TRUE(stopped.front().message.text.contains(QStringLiteral("The mask files for the image: ")
                                                      + composite->getID() + QStringLiteral(" are missing.")));

    // A file the template names outside the project and the data home is never taken.
    writeFile(relative + QStringLiteral("template.xml"),
              CompositeXml::document(composite->getID(), CompositeXml::imageLayer(QString(), QStringLiteral("/etc/passwd")))
                  .toUtf8());
    ASSERT_TRUE(build());
    EXPECT_TRUE(builder->getOrderCanceled());
    EXPECT_FALSE(entriesInParts().contains(QStringLiteral("passwd")));
    // Two, because the message from the build without HR_1 is still in the list.
    EXPECT_EQ(shownTitled(QStringLiteral("Could Not Create Order!")).size(), 2u);
}

TEST_F(BuildOrderFileCopyTest, ARotatedOriginalGoesInTurnedBackAndItsRecordPointsBack)
{
    // The pixels are 40 x 60 while the record says 60 x 40, the same sides swapped, so the build
    // offers to turn the image instead of reporting a crop.
    const std::shared_ptr<ImageData> image = orderImage(QStringLiteral("turned.jpg"), kRecorded.transposed());
    const QString original = image->getOriginalFile();
    const QByteArray originalBytes = test::contentsOf(original);
    // The watch is set up before the build and kept in a variable so that it is still there when
    // the dialog opens in the middle of it.
    const std::unique_ptr<test::WindowWatch> repair
        = test::whenWindowShows(QStringLiteral("Image Sizes Do Not Match"), [](QWidget *shown) {
              QAbstractButton *ok = test::findButton(shown, QStringLiteral("OK"));
              ASSERT_TRUE(ok);
              // Waits for the dialog to become ready before touching it. The turn has to come
              // before OK, which closes the dialog with the rotation chosen so far.
              ASSERT_TRUE(test::waitUntil([ok] { return ok->isEnabled(); }));
              test::click(test::findByToolTip(shown, QStringLiteral("Turn right")));
              test::click(ok);
          });
    ASSERT_TRUE(build());

    EXPECT_TRUE(repair->fired());
    EXPECT_EQ(image->getOriginalFile(), original);
    EXPECT_EQ(test::contentsOf(original), originalBytes) << "the original is left as it was";
    const QMap<QString, QByteArray> entries = entriesInParts();
    ASSERT_TRUE(entries.contains(QStringLiteral("turned.jpg")));
    // The dimensions are read from a file, so the zip entry is written out first. One quarter turn
    // makes 40 x 60 into 60 x 40, the size in the record.
    const QString zipped
        = writeFile(QStringLiteral("zipped.jpg"), entries.value(QStringLiteral("turned.jpg")));
    EXPECT_EQ(ImageDimensions::getImageDimensions(zipped), std::optional<QSize>(kRecorded));
    QDirIterator left(DataHome::getOrvellaHome(), QDir::Files, QDirIterator::Subdirectories);
    while (left.hasNext())
        EXPECT_FALSE(left.next().contains(QStringLiteral("Rotated Images"))) << "a temporary copy was left";
}

// The answer to "Image Has Been Cropped": "Continue" orders the changed file, "Cancel Order" stops
// the build and leaves no order folder.
struct CroppedCase
{
    // Index into the buttons "Cancel Order" and "Continue": 0 cancels, 1 goes on.
    int option;
    bool ordered;
};

class BuildOrderFileCroppedTest : public BuildOrderFileCopyTest,
                                  public ::testing::WithParamInterface<CroppedCase>
{
};

TEST_P(BuildOrderFileCroppedTest, ChangedDimensionsAskWhetherToCancelTheOrder)
{
    test::ScriptedUser::current().answer(QStringLiteral("Image Has Been Cropped"),
                                         {GetParam().option, false, QString()});
    // 50 x 40 is neither the recorded 60 x 40 nor its turned form 40 x 60, so a rotation can't
    // explain it and the build asks about a crop.
    orderImage(QStringLiteral("cropped.jpg"), QSize(50, 40));
    ASSERT_TRUE(build());

    const std::vector<test::ScriptedUser::Shown> asked
        = shownTitled(QStringLiteral("Image Has Been Cropped"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().buttons,
              (QStringList{QStringLiteral("Cancel Order"), QStringLiteral("Continue")}));
    // Index 0 is "Cancel Order", so going on with a changed picture takes a deliberate choice.
    EXPECT_EQ(asked.front().message.initialButton, 0);
    EXPECT_TRUE(asked.front().message.text.contains(QStringLiteral(
        "The image that was modified is cropped.jpg.<p>The dimensions were changed from 60 x 40 "
        "to 50 x 40.")));
    EXPECT_EQ(builder->getOrderCanceled(), !GetParam().ordered);
    EXPECT_EQ(QFileInfo::exists(builder->getOrderFileDir()), GetParam().ordered);
    if (GetParam().ordered) {
        EXPECT_TRUE(entriesInParts().contains(QStringLiteral("cropped.jpg")));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers,
                         BuildOrderFileCroppedTest,
                         ::testing::Values(CroppedCase{1, true}, CroppedCase{0, false}));

TEST_F(BuildOrderFileCopyTest, AnOriginalWhoseHeaderCannotBeReadEndsTheBuildAsCorrupt)
{
    orderImage(QStringLiteral("good.jpg"));
    orderImage(QStringLiteral("bad.jpg"));
    // Overwrites the valid JPEG after its record was saved, so the record still looks right and
    // only reading the file reveals the damage. good.jpg is ordered too, which shows that one bad
    // original cancels the whole order and that the message names only bad.jpg.
    writeFile(QStringLiteral("photos/bad.jpg"), QByteArray("not a picture at all"));
    ASSERT_TRUE(build());

    const std::vector<test::ScriptedUser::Shown> corrupt
        = shownTitled(QStringLiteral("Corrupt Image Detected!"));
    ASSERT_EQ(corrupt.size(), 1u);
    EXPECT_TRUE(corrupt.front().message.text.endsWith(QStringLiteral("Corrupt image: bad.jpg")));
    EXPECT_TRUE(builder->getOrderCanceled());
    EXPECT_FALSE(QFileInfo::exists(builder->getOrderFileDir()));
}

} // namespace
} // namespace orvella
