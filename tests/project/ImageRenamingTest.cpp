/*
 * Checks how a project's images are renamed, from the functions that only build names up to
 * complete renames that also move the original files. The name tests pass plain values to static
 * functions. The others create images in a fixture project, run a multiple or a single rename, and
 * compare the names in memory, the saved names, the paths of the originals and the files in the
 * camera folder. A fake ImportViews, installed for the length of a test, answers the question
 * where a lost original is, and ScriptedUser records the messages. Messages are queued, so events
 * have to be processed before a test reads them.
 */
#include "project/ImageRenaming.h"

#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"
#include "image/ImageUtils.h"
#include "project/ImportViews.h"
#include "project/PassiveImageImporter.h"
#include "project/LocateCancelDialogText.h"

#include "project/ImageRenamingTestKit.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

namespace orvella {
namespace {

using test::ScriptedUser;

// ---- Names -------------------------------------------------------------------------------------

TEST(ImageRenamingNames, TheStartNumberHasALeadingZeroForEachPowerOfTenBelowTheCount)
{
    // The pairs sit on both sides of each power of ten. 10 images still start at "1" although the
    // last one gets a two-digit number, because 10 is not below 10; 11 images start at "01". A
    // count of 0 gives "1" and not an empty text.
    const std::vector<std::pair<std::size_t, QString>> cases{{0, "1"},
                                                             {1, "1"},
                                                             {10, "1"},
                                                             {11, "01"},
                                                             {25, "01"},
                                                             {100, "01"},
                                                             {101, "001"},
                                                             {1000, "001"},
                                                             {1001, "0001"}};
    for (const auto &[count, start] : cases)
        EXPECT_EQ(ImageRenaming::startNumberFor(count), start) << count;
}

// A position of 0 leaves that part out of the name; the other parts are joined in ascending order
// of position. Base 2, number 1, image 0 therefore gives the number followed by the base name.
ImageRenaming::Pattern
renamingPattern(int base, int number, int image, const QString &baseName, const QString &start)
{
    ImageRenaming::Pattern pattern;
    pattern.basePosition = base;
    pattern.numberPosition = number;
    pattern.imagePosition = image;
    pattern.baseName = baseName;
    pattern.startNumber = start;
    return pattern;
}

// The names count from 1, so index 0 holds IMG_1. The extension is kept apart and includes its
// dot.
std::vector<ImageRenaming::SplitName> renamingJpegs(int count)
{
    std::vector<ImageRenaming::SplitName> names;
    for (int i = 1; i <= count; ++i)
        names.push_back({QStringLiteral("IMG_%1").arg(i), QStringLiteral(".jpg")});
    return names;
}

TEST(ImageRenamingNames, NewNamesJoinThePartsInTheirPositionsWithoutSeparators)
{
    // The tenth image is called IMG_7 so that its running number, 10, can't be mistaken for the
    // digit in its own name.
    std::vector<ImageRenaming::SplitName> tenth = renamingJpegs(10);
    tenth[9] = {QStringLiteral("IMG_7"), QStringLiteral(".jpg")};
    // These names are handed over already split, so the cases check how the parts are joined
    // again: an empty extension adds nothing, not even a dot, and a dot inside the first part is
    // kept.
    const std::vector<ImageRenaming::SplitName> odd{{QStringLiteral("scan"), QString()},
                                                    {QStringLiteral("a.b"), QStringLiteral(".tif")}};
    struct Case
    {
        const char *what;
        ImageRenaming::Pattern pattern;
        std::vector<ImageRenaming::SplitName> names;
        // Counts from 0, so the number expected in the name is the start number plus this index.
        int index;
        QString expected;
    };
    // The number is start plus index, padded with zeros to the length of the typed start: "01" at
    // index 24 gives 25, "101" at index 24 gives 125. The typed length is a minimum, so "9" at
    // index 2 becomes 11. The start with twenty nines is too big for a 64-bit integer and counts
    // as 1, yet its length still sets the padding: nineteen zeros and a 1.
    const std::vector<Case> cases{
        {"number first, then the base",
         renamingPattern(2, 1, 0, "Image", "001"),
         renamingJpegs(3),
         0,
         "001Image.jpg"},
        {"the tenth image, number then its name",
         renamingPattern(0, 1, 2, "Image", "01"),
         tenth,
         9,
         "10IMG_7.jpg"},
        {"25 images from 01: the first",
         renamingPattern(0, 1, 0, "Image", "01"),
         renamingJpegs(25),
         0,
         "01.jpg"},
        {"25 images from 01: the last",
         renamingPattern(0, 1, 0, "Image", "01"),
         renamingJpegs(25),
         24,
         "25.jpg"},
        {"25 images from 101: the last",
         renamingPattern(0, 1, 0, "Image", "101"),
         renamingJpegs(25),
         24,
         "125.jpg"},
        {"a number longer than the start is not cut",
         renamingPattern(0, 1, 0, "", "9"),
         renamingJpegs(3),
         2,
         "11.jpg"},
        {"the base name is trimmed",
         renamingPattern(1, 2, 0, "  Party ", "1"),
         renamingJpegs(1),
         0,
         "Party1.jpg"},
        {"an unreadable start counts as 1",
         renamingPattern(0, 1, 0, "", "99999999999999999999"),
         renamingJpegs(1),
         0,
         "00000000000000000001.jpg"},
        {"a name without a dot has no extension", renamingPattern(1, 0, 2, "x", "1"), odd, 0, "xscan"},
        {"only the last dot starts the extension", renamingPattern(0, 2, 1, "", "1"), odd, 1, "a.b2.tif"},
    };
    for (const Case &c : cases) {
        const QStringList names = ImageRenaming::newNames(c.pattern, c.names);
        // One name must come back for each image. This has to be an ASSERT, since the next line
        // would read past the end of a shorter list.
        ASSERT_EQ(names.size(), qsizetype(c.names.size())) << c.what;
        EXPECT_EQ(names.at(c.index), c.expected) << c.what;
    }
}

TEST(ImageRenamingNames, TheExampleShowsTheTypedNumberAndAPlaceholderForTheImageName)
{
    // The number appears as it was typed, "01", and the base name is trimmed here as it is in the
    // real names. The image's own name differs from image to image, so a placeholder takes its
    // place.
    EXPECT_EQ(ImageRenaming::example(renamingPattern(2, 1, 3, " Image ", "01"), ".jpg"),
              "01Image<Image Name Here>.jpg");
    // With no part placed only the extension is left. The example still shows it, while a real
    // rename with such a pattern is refused as "Blank Rename".
    EXPECT_EQ(ImageRenaming::example(renamingPattern(0, 0, 0, "Image", "01"), ".tif"), ".tif");
}

TEST(ImageRenamingNames, BadNameSyntaxRefusesLongNamesAndTheTenCharacters)
{
    // 100 characters are the longest name accepted, 101 the first length refused.
    EXPECT_FALSE(ImageRenaming::badNameSyntax(QString(100, QLatin1Char('a'))));
    EXPECT_TRUE(ImageRenaming::badNameSyntax(QString(101, QLatin1Char('a'))));
    // Each character is put in the middle of an otherwise good name, so it alone can be the reason
    // for the refusal.
    for (const QChar bad : QStringLiteral("~\\/:*?\"<>|"))
        EXPECT_TRUE(ImageRenaming::badNameSyntax(QStringLiteral("a") + bad + QStringLiteral("b.jpg")))
            << bad.toLatin1();
    EXPECT_FALSE(ImageRenaming::badNameSyntax(QStringLiteral("a;b (1).jpg")));
}

// ---- Renaming ----------------------------------------------------------------------------------

// The "Locate Image" dialog as the rename meets it: answers from the test, and what it was asked.
class RenamingLocateViews final : public ImportViews
{
public:
    // Only locateImage has behaviour here. The other views return null or do nothing, so a test
    // that comes to need one of these windows has to supply it first.
    std::unique_ptr<ProgressWindow> createProgressWindow(std::function<void()>) override { return nullptr; }
    std::unique_ptr<Window> showPleaseWait(Window *) override { return nullptr; }
    std::unique_ptr<AddingProgress>
    openAddingDialog(QWidget *, const AddingTexts &, int, std::function<void()>) override
    {
        return nullptr;
    }
    void repaintLightTable() override {}
    void showInEditor(const std::shared_ptr<ImageData> &) override {}
    std::optional<LocateImageQuestion::Answer> locateImage(const QString &originalFile,
                                                           std::shared_ptr<ImageData>,
                                                           const QImage &,
                                                           const LocateCancelDialogText *text) override
    {
        // Noted before answering, so a question counts even when the answer is empty.
        asked.append(originalFile);
        // The text may be null. Title and options are joined into one string, so a single
        // comparison covers the wording and the order of the options. A later question with a text
        // overwrites it.
        if (text)
            cancelQuestion = text->getTitle() + QLatin1Char('|') + text->getOptions().join(QLatin1Char('|'));
        return answer;
    }

    // Given to every question until the test changes it. Left empty, it stands for a dialog that
    // could not be shown. An answer holds the file, its folder and a number, which is 1 when
    // "Cancel renaming" was chosen.
    std::optional<LocateImageQuestion::Answer> answer;
    // The paths of the lost originals in the order of the questions; its size tells how often the
    // user was bothered.
    QStringList asked;
    QString cancelQuestion;
};

// Puts the fake views in place of the real ones around each test. GoogleTest builds a new fixture
// for each test, so the answer and the recorded questions start out empty.
class ImageRenamingTest : public test::ImageRenamingTestKit
{
protected:
    // The kit is set up first and the views are installed on top; TearDown goes the opposite way.
    void SetUp() override
    {
        ImageRenamingTestKit::SetUp();
        ImportViews::install(&m_views);
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it has to be withdrawn
        // before the fixture is destroyed.
        ImportViews::install(nullptr);
        ImageRenamingTestKit::TearDown();
    }

    // With originals set to false only the records get new names and the files stay as they are.
    // The ImageRenaming object lives for a single statement, so it is already gone when its queued
    // messages are delivered.
    bool renameAll(const ImageList &images, const ImageRenaming::Pattern &pattern, bool originals = true)
    {
        const bool renamed = ImageRenaming(*m_project, images, originals).completeMultipleRename(pattern);
        // The messages are queued for the GUI thread.
        QCoreApplication::processEvents();
        return renamed;
    }

public:
    // For the cases of the tables.
    using ImageRenamingTestKit::addImage;
    using ImageRenamingTestKit::inCamera;
    QString projectDir() const { return m_project->getProjectDir(); }

    // Gives 001Image.jpg, 002Image.jpg and so on; the image's own name is left out. It is static
    // because the tables of cases use it where no fixture object exists.
    static ImageRenaming::Pattern numbered()
    {
        return renamingPattern(2, 1, 0, QStringLiteral("Image"), "001");
    }

protected:
    // One line for each message, title before text. Used as failure output, so an unexpected
    // message explains itself.
    static QString messageTexts()
    {
        QString texts;
        for (const ScriptedUser::Shown &shown : ScriptedUser::current().shown())
            texts += shown.message.title + QLatin1String(": ") + shown.message.text + QLatin1Char('\n');
        return texts;
    }

    RenamingLocateViews m_views;
};

TEST_F(ImageRenamingTest, OriginalsAndRecordsTakeTheNewNames)
{
    const ImageList images = addImages(3);
    ASSERT_TRUE(renameAll(images, numbered()));

    EXPECT_EQ(names(images), QStringList({"001Image.jpg", "002Image.jpg", "003Image.jpg"}));
    EXPECT_EQ(cameraFiles(), QStringList({"001Image.jpg", "002Image.jpg", "003Image.jpg"}))
        << "no original is left behind under its old or its temporary name";
    for (int i = 0; i < 3; ++i) {
        // The kit fills each original with its own first file name. The bytes therefore tell which
        // file ended up under the new name, which a list of names could not show.
        EXPECT_EQ(cameraBytes(images[i]->getName()), QStringLiteral("IMG_%1.jpg").arg(i + 1).toUtf8());
        EXPECT_EQ(images[i]->getOriginalFile(), inCamera(images[i]->getName()));
        // The saved name is compared with the one in memory, so a rename that forgot to save would
        // fail here.
        EXPECT_EQ(savedName(*images[i]), images[i]->getName());
    }
    // A rename without problems says nothing to the user.
    EXPECT_EQ(ScriptedUser::current().shownCount(), 0u) << messageTexts().toStdString();
}

TEST_F(ImageRenamingTest, AQueuedProxyJobFollowsTheRenamedOriginal)
{
    ImagePreferences::setLowResSize(200);
    ImagePreferences::setThumbSize(60);
    const std::shared_ptr<ImageData> image = addImage(QStringLiteral("IMG_1.jpg"));
    // A real picture replaces the kit's text content, because the importer has to decode the
    // original to make the smaller images.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(qRgb(30, 120, 200));
    ASSERT_TRUE(ImageUtils::saveJPEG(picture, image->getOriginalFile(), 0.9f).ok());
    PassiveImageImporter &importer = *m_project->getImageImporter();
    // Suspended before the job is added, so that the job is still waiting with the old path when
    // the rename moves the file. Otherwise it might be finished before the rename and the test
    // would prove nothing.
    importer.suspendImport();
    importer.add(image, image->getOriginalFile());

    ASSERT_TRUE(renameAll({image}, numbered()));
    // The old path no longer exists by now, so LOADED is possible only if the queued job has
    // learned the new one.
    EXPECT_EQ(importer.load(*image), PassiveImageImporter::LOADED);
    // The low-res file is named after the image's ID and not after its name, so the rename does
    // not change where it is found.
    EXPECT_TRUE(QFile::exists(DataHome::getLowResDir(m_project->getProjectDir()) + QLatin1Char('/')
                              + image->getID()));
}

TEST_F(ImageRenamingTest, ImagesMayTradeNamesWithEachOther)
{
    const std::shared_ptr<ImageData> one = addImage(QStringLiteral("1.jpg"));
    const std::shared_ptr<ImageData> two = addImage(QStringLiteral("2.jpg"));
    // The order of the list decides the numbers: two comes first and gets 1.jpg, one gets 2.jpg.
    // Each new name is still taken by the other's file, so neither file could go straight to its
    // new name without passing through a temporary one.
    ASSERT_TRUE(renameAll({two, one}, renamingPattern(0, 1, 0, QString(), QStringLiteral("1"))));

    EXPECT_EQ(two->getName(), "1.jpg");
    EXPECT_EQ(one->getName(), "2.jpg");
    // The contents have changed places too, so the files were really exchanged and not just the
    // records.
    EXPECT_EQ(cameraBytes(QStringLiteral("1.jpg")), "2.jpg");
    EXPECT_EQ(cameraBytes(QStringLiteral("2.jpg")), "1.jpg");
}

TEST_F(ImageRenamingTest, WithOriginalsUntickedNoFileChanges)
{
    const ImageList images = addImages(3);
    const QStringList before = cameraFiles();
    ASSERT_TRUE(renameAll(images, numbered(), false));

    EXPECT_EQ(names(images), QStringList({"001Image.jpg", "002Image.jpg", "003Image.jpg"}));
    EXPECT_EQ(savedName(*images[2]), "003Image.jpg");
    EXPECT_EQ(cameraFiles(), before);
    for (int i = 0; i < 3; ++i) {
        // The record has a new name but must go on pointing at the file under its old name, or the
        // image would lose its original.
        EXPECT_EQ(images[i]->getOriginalFile(), inCamera(before[i]));
        EXPECT_EQ(cameraBytes(before[i]), before[i].toUtf8());
    }
}

TEST_F(ImageRenamingTest, ACompositeKeepsItsFile)
{
    const ImageList images = addImages(2);
    // A composite takes its number like the other images and its record becomes 002Image.jpg, but
    // its file is left alone even though originals are being renamed.
    images[1]->setIsCompositeImage(true);
    ASSERT_TRUE(renameAll(images, numbered()));

    EXPECT_EQ(names(images), QStringList({"001Image.jpg", "002Image.jpg"}));
    EXPECT_EQ(cameraFiles(), QStringList({"001Image.jpg", "IMG_2.jpg"}));
    EXPECT_EQ(images[1]->getOriginalFile(), inCamera(QStringLiteral("IMG_2.jpg")));
}

TEST_F(ImageRenamingTest, AnExistingFileIsNeverReplacedAndTheImageIsListedInRenameComplete)
{
    // A trashed image's name is no conflict, but its file is in the way.
    const std::shared_ptr<ImageData> trashed = addTrashedImage(QStringLiteral("001Image.jpg"));
    const ImageList images = addImages(2);
    // Created before the rename, so that it catches the log line checked at the end.
    test::LogCapture log;
    // The result is true although one image fails: only problems found beforehand stop the whole
    // rename, while a file in the way affects just its own image.
    ASSERT_TRUE(renameAll(images, numbered()));

    EXPECT_EQ(cameraBytes(QStringLiteral("001Image.jpg")), "001Image.jpg")
        << "the trashed image's file stays";
    // The number of the failed image is not handed on; the second image is still 002.
    EXPECT_EQ(names(images), QStringList({"IMG_1.jpg", "002Image.jpg"}));
    EXPECT_EQ(savedName(*images[0]), "IMG_1.jpg");
    EXPECT_EQ(images[0]->getOriginalFile(), inCamera(QStringLiteral("IMG_1.jpg")));
    EXPECT_EQ(cameraBytes(QStringLiteral("IMG_1.jpg")), "IMG_1.jpg") << "moved back from its temporary name";
    // The complete list also proves that no file is left under a temporary name.
    EXPECT_EQ(cameraFiles(), QStringList({"001Image.jpg", "002Image.jpg", "IMG_1.jpg"}));

    ASSERT_TRUE(test::ProjectFixture::waitUntil([] { return shownWithTitle("Rename Complete") == 1; }));
    const ScriptedUser::Shown shown = ScriptedUser::current().shown().back();
    EXPECT_EQ(shown.message.listText, "IMG_1.jpg");
    // It is a warning and not a plain notice, and its list holds the old names, which are the ones
    // these images still have.
    EXPECT_EQ(shown.message.messageKind, UserDialogs::WARNING_MESSAGE);
    EXPECT_TRUE(shown.message.text.contains("The files that were not renamed were:"));
    EXPECT_NE(log.text().find(" COULD NOT RENAME IMAGE SO GOING BACK FROM TEMP FILE TO ORIGINAL: IMG_1.jpg"),
              std::string::npos);
}

// Each problem stops the rename before anything changes, with its message.
struct RenamingRefusal
{
    const char *what;
    // Runs after the three images exist and before the files are listed, so it can add whatever
    // causes the problem. Empty when the pattern alone is to blame.
    std::function<void(ImageRenamingTest &)> setUp;
    ImageRenaming::Pattern pattern;
    QString title;
    // Only the beginning of the message is compared.
    QString textStart;

    // GoogleTest finds this by argument lookup and prints the short description; without it the
    // parameter would be shown as raw bytes.
    friend void PrintTo(const RenamingRefusal &refusal, std::ostream *out) { *out << refusal.what; }
};

class ImageRenamingRefusalTest : public ImageRenamingTest,
                                 public ::testing::WithParamInterface<RenamingRefusal>
{
};

TEST_P(ImageRenamingRefusalTest, AProblemStopsTheRenameBeforeAnythingChanges)
{
    const RenamingRefusal &c = GetParam();
    SCOPED_TRACE(c.what);
    const ImageList images = addImages(3);
    if (c.setUp)
        c.setUp(*this);
    // Listed after setUp, because a case may add files of its own and these have to be unchanged
    // as well.
    const QStringList files = cameraFiles();

    EXPECT_FALSE(renameAll(images, c.pattern));
    EXPECT_EQ(names(images), QStringList({"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}));
    EXPECT_EQ(savedName(*images[0]), "IMG_1.jpg");
    EXPECT_EQ(cameraFiles(), files);
    // Exactly one message is expected: the first problem found ends the attempt. The ASSERT also
    // keeps front() from being called on an empty list.
    ASSERT_EQ(ScriptedUser::current().shownCount(), 1u) << messageTexts().toStdString();
    const ScriptedUser::Shown shown = ScriptedUser::current().shown().front();
    EXPECT_EQ(shown.message.title, c.title);
    EXPECT_TRUE(shown.message.text.startsWith(c.textStart)) << shown.message.text.toStdString();
}

// Three cases share this text, as a name with bad syntax is reported in the same words as a name
// already in use. It is compared letter for letter, line breaks included.
const QString kRenamingNamesConflict
    = QStringLiteral("One or more of the new names conflicts \nwith an an existing");

INSTANTIATE_TEST_SUITE_P(
    Problems,
    ImageRenamingRefusalTest,
    ::testing::Values(
        RenamingRefusal{"another image's name in other case",
                        [](ImageRenamingTest &fixture) { fixture.addImage(QStringLiteral("002IMAGE.JPG")); },
                        ImageRenamingTest::numbered(),
                        "Can't rename images",
                        kRenamingNamesConflict},
        RenamingRefusal{"101 characters",
                        {},
                        renamingPattern(1, 2, 0, QString(94, QLatin1Char('x')), "001"),
                        "Can't rename images",
                        kRenamingNamesConflict},
        RenamingRefusal{"a tilde",
                        {},
                        renamingPattern(1, 2, 0, "a~b", "1"),
                        "Can't rename images",
                        kRenamingNamesConflict},
        RenamingRefusal{"another image's original has the new path",
                        [](ImageRenamingTest &fixture) {
                            // The name other.jpg conflicts with none of the new names, so only the
                            // path in the record can be the cause. No file is written at that
                            // path, which shows that the records are checked and not just the
                            // disk.
                            fixture.addImage(QStringLiteral("other.jpg"))
                                ->setOriginalImage(fixture.inCamera(QStringLiteral("001image.JPG")));
                        },
                        ImageRenamingTest::numbered(),
                        "Can't rename images",
                        "One or more of the new Original High-Res \nfile names conflicts"},
        RenamingRefusal{"a web album",
                        [](ImageRenamingTest &fixture) {
                            const QDir albums(QDir(fixture.projectDir()).filePath("WebAlbums"));
                            // An ASSERT in this lambda leaves only the lambda; the test itself
                            // goes on.
                            ASSERT_TRUE(albums.mkpath(QStringLiteral(".")));
                            QFile album(albums.filePath(QStringLiteral("album.xml")));
                            // Opening for writing creates the file, and an empty album.xml is
                            // enough to count as a web album.
                            ASSERT_TRUE(album.open(QIODevice::WriteOnly));
                        },
                        ImageRenamingTest::numbered(),
                        "Can't rename images",
                        "It appears this project has one or more \nweb albums."},
        RenamingRefusal{"no part placed",
                        {},
                        renamingPattern(0, 0, 0, "Image", "1"),
                        "Blank Rename",
                        "<html>Error: Cannot replace names with a blank string."}));

TEST_F(ImageRenamingTest, AnEmptyWebAlbumsFolderDoesNotStopTheRename)
{
    // The folder alone, without an album in it, must not count as a web album.
    ASSERT_TRUE(QDir().mkpath(QDir(m_project->getProjectDir()).filePath(QStringLiteral("WebAlbums"))));
    const ImageList images = addImages(2);
    EXPECT_TRUE(renameAll(images, numbered()));
    EXPECT_EQ(names(images), QStringList({"001Image.jpg", "002Image.jpg"}));
}

TEST_F(ImageRenamingTest, ALostOriginalIsLocatedAndItsFolderServesTheNextOnes)
{
    // The false creates the record without writing its file, so the first two originals are lost
    // and the third is in place.
    const ImageList images{addImage(QStringLiteral("IMG_1.jpg"), false),
                           addImage(QStringLiteral("IMG_2.jpg"), false),
                           addImage(QStringLiteral("IMG_3.jpg"))};
    ASSERT_TRUE(QDir().mkpath(inCamera(QStringLiteral("moved"))));
    writeCameraFile(QStringLiteral("moved/IMG_1.jpg"), "one");
    writeCameraFile(QStringLiteral("moved/IMG_2.jpg"), "two");
    // The second value is the folder in which further lost originals are looked for under their
    // own names. That is how IMG_2.jpg turns up in moved after a single question.
    m_views.answer = LocateImageQuestion::Answer{
        inCamera(QStringLiteral("moved/IMG_1.jpg")), inCamera(QStringLiteral("moved")), 0};

    ASSERT_TRUE(renameAll(images, numbered()));

    EXPECT_EQ(m_views.asked, QStringList({inCamera(QStringLiteral("IMG_1.jpg"))}))
        << "the second original is found in the first one's folder without asking";
    EXPECT_EQ(m_views.cancelQuestion, "Cancel Renaming?|Continue locating file|Cancel renaming");
    EXPECT_EQ(names(images), QStringList({"001Image.jpg", "002Image.jpg", "003Image.jpg"}));
    // A located file is renamed in the folder where it was found; it is not brought back to the
    // camera folder.
    EXPECT_EQ(fileBytes(inCamera(QStringLiteral("moved/002Image.jpg"))), "two");
    EXPECT_EQ(images[1]->getOriginalFile(), inCamera(QStringLiteral("moved/002Image.jpg")));
    EXPECT_EQ(cameraBytes(QStringLiteral("003Image.jpg")), "IMG_3.jpg");
}

// The dialog could not be shown, "Cancel renaming" was chosen, or the file named is not there.
class ImageRenamingNotLocatedTest
    : public ImageRenamingTest,
      public ::testing::WithParamInterface<std::optional<LocateImageQuestion::Answer>>
{
};

TEST_P(ImageRenamingNotLocatedTest, AnOriginalNotLocatedStopsTheRename)
{
    // The answer changes from case to case, but the outcome has to be the same.
    m_views.answer = GetParam();
    const ImageList images{addImage(QStringLiteral("IMG_1.jpg"), false),
                           addImage(QStringLiteral("IMG_2.jpg"))};

    EXPECT_FALSE(renameAll(images, numbered()));
    // IMG_2.jpg has its original and could have been renamed, but one original that is not located
    // stops the rename for all the images.
    EXPECT_EQ(names(images), QStringList({"IMG_1.jpg", "IMG_2.jpg"}));
    EXPECT_EQ(cameraFiles(), QStringList({"IMG_2.jpg"}));
    EXPECT_TRUE(lastShownText("Can't rename images")
                    .startsWith("Because the image's High-Res Original file\ncould not be found"));
}

// In order: no answer at all, a cancel without a path, and a chosen path where no file exists. The
// last one shows that the answer is not taken at its word: the file has to be there.
INSTANTIATE_TEST_SUITE_P(Answers,
                         ImageRenamingNotLocatedTest,
                         ::testing::Values(std::nullopt,
                                           LocateImageQuestion::Answer{QString(), QString(), 1},
                                           LocateImageQuestion::Answer{"/nowhere/IMG_1.jpg", QString(), 0}));

TEST_F(ImageRenamingTest, ALostOriginalNeedsNoLocatingWhenOriginalsStay)
{
    // No answer is prepared, so a question would come back empty; the test expects that none is
    // asked, because a missing file doesn't matter when only the record is renamed.
    const ImageList images{addImage(QStringLiteral("IMG_1.jpg"), false)};
    ASSERT_TRUE(renameAll(images, numbered(), false));
    EXPECT_TRUE(m_views.asked.isEmpty());
    EXPECT_EQ(images[0]->getName(), "001Image.jpg");
}

TEST_F(ImageRenamingTest, ASingleImageTakesTheTypedNameWithItsExtension)
{
    const ImageList images = addImages(2);
    // The typed text is trimmed and the image's own extension is added, so " Bride " becomes
    // Bride.jpg. No number is added to a single name.
    ASSERT_TRUE(ImageRenaming(*m_project, {images[0]}, true).completeSingleRename(QStringLiteral(" Bride ")));
    EXPECT_EQ(images[0]->getName(), "Bride.jpg");
    EXPECT_EQ(savedName(*images[0]), "Bride.jpg");
    EXPECT_EQ(cameraBytes(QStringLiteral("Bride.jpg")), "IMG_1.jpg");
    EXPECT_EQ(cameraFiles(), QStringList({"Bride.jpg", "IMG_2.jpg"}));
}

struct SingleRenamingRefusal
{
    const char *what;
    // Typed without an extension; the rename adds the image's own, so "img_2" is compared as
    // img_2.jpg.
    QString typed;
    QString title;
    QString textStart;

    friend void PrintTo(const SingleRenamingRefusal &refusal, std::ostream *out) { *out << refusal.what; }
};

class ImageRenamingSingleRefusalTest : public ImageRenamingTest,
                                       public ::testing::WithParamInterface<SingleRenamingRefusal>
{
};

TEST_P(ImageRenamingSingleRefusalTest, ASingleRenameIsRefusedWithItsOwnTexts)
{
    const SingleRenamingRefusal &c = GetParam();
    SCOPED_TRACE(c.what);
    const ImageList images = addImages(2);
    // Gives the second image two different things to run into: its name IMG_2.jpg and an original
    // path with another file name. Each case hits just one of them.
    images[1]->setOriginalImage(inCamera(QStringLiteral("ELSEWHERE.jpg")));

    EXPECT_FALSE(ImageRenaming(*m_project, {images[0]}, true).completeSingleRename(c.typed));
    // This test doesn't go through renameAll, so it has to deliver the queued messages itself.
    QCoreApplication::processEvents();
    EXPECT_EQ(images[0]->getName(), "IMG_1.jpg");
    EXPECT_EQ(cameraFiles(), QStringList({"IMG_1.jpg", "IMG_2.jpg"}));
    EXPECT_TRUE(lastShownText(c.title).startsWith(c.textStart)) << messageTexts().toStdString();
}

// A name in use is reported with the title of the multiple rename, "Can't rename images", whereas
// an original's path in use has a title and text in the singular. Both comparisons ignore case.
INSTANTIATE_TEST_SUITE_P(
    Problems,
    ImageRenamingSingleRefusalTest,
    ::testing::Values(SingleRenamingRefusal{"the other image's name in other case",
                                            "img_2",
                                            "Can't rename images",
                                            "One or more of the new names conflicts"},
                      SingleRenamingRefusal{
                          "the other image's original",
                          "elsewhere",
                          "Can't rename image",
                          "The new Original High-Res file name \nconflicts with an an existing "
                          "Original"}));

TEST_F(ImageRenamingTest, ASingleLostOriginalIsLocatedOnceAndRenamedWhereItWasFound)
{
    const std::shared_ptr<ImageData> image = addImage(QStringLiteral("IMG_1.jpg"), false);
    ASSERT_TRUE(QDir().mkpath(inCamera(QStringLiteral("moved"))));
    writeCameraFile(QStringLiteral("moved/IMG_1.jpg"), "one");
    // The folder is left empty, since with a single image there are no further originals to look
    // for.
    m_views.answer = LocateImageQuestion::Answer{inCamera(QStringLiteral("moved/IMG_1.jpg")), QString(), 0};

    ASSERT_TRUE(ImageRenaming(*m_project, {image}, true).completeSingleRename(QStringLiteral("Found")));
    // The located path must be remembered through the whole rename; a second look at the old path
    // would ask again.
    EXPECT_EQ(m_views.asked.size(), 1);
    // The record follows the file to the folder where it was found, under the new name.
    EXPECT_EQ(image->getOriginalFile(), inCamera(QStringLiteral("moved/Found.jpg")));
    EXPECT_EQ(fileBytes(image->getOriginalFile()), "one");
}

} // namespace
} // namespace orvella
