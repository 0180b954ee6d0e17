/*
 * Runs imports of folders and of chosen files against a real project and checks what is left
 * behind: the project's image list, its files on disk and the dialogs shown. Tests write their
 * pictures below the camera folder, let ScriptedUser stand in for the person at the dialogs, and
 * join the import before looking at its result. What other threads finish later is awaited with
 * waitUntil, waitForGenerator or waitForSaves. Two helper classes count file replacements through
 * inotify and hold back the generator's decodes. The last two tests work as a pair: one starts
 * this same program as a child running the other, kills it part way and reopens the project it
 * left.
 */
#include "project/ImportDirectory.h"

#include "base/XmlUtils.h"
#include "project/ImportInstance.h"
#include "project/group/UnGroupedImageGroup.h"

#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/MessageSwitches.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/ViewerPreferences.h"
#include "project/ImportTestKit.h"
#include "support/HostileImages.h"
#include "support/RecordEvents.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <condition_variable>
#include <iostream>
#include <mutex>

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The fixture of the tests below. Its helpers read the project and the current scripted user
// afresh at each call, so a result has to be fetched again after another import.
class ImportDirectoryTest : public test::ImportTestKit
{
protected:
    // Imports a folder named relative to camera and joins the import before returning, so callers
    // can check the list at once. A test that has to act on a running import, such as stopping it,
    // calls ImportDirectory directly instead. The returned object can still be asked how the
    // import went.
    std::shared_ptr<ImportDirectory> importFolder(const QString &relative, bool subFolders = false)
    {
        auto import = ImportDirectory::importFolder(
            pathInHome(QStringLiteral("camera/") + relative), m_project.get(), nullptr, subFolders, nullptr);
        import->join();
        return import;
    }

    // Keeps the order of the project's list, so comparing the result with a list of names checks
    // the order as well as the content.
    QStringList names() const
    {
        QStringList list;
        for (const auto &image : m_project->getList())
            list << image->getName();
        return list;
    }

    // Counts dialogs, not occurrences: a dialog whose text holds the part twice still adds one.
    // The count runs over what the current scripted user has been shown so far, so it adds up over
    // several imports in one test.
    int shownWithText(const QString &part) const
    {
        int count = 0;
        for (const auto &shown : test::ScriptedUser::current().shown())
            count += shown.message.text.contains(part) ? 1 : 0;
        return count;
    }
};

TEST_F(ImportDirectoryTest, TheUnrankedGroupFileListsEveryImportedImageOnceTheImportEnds)
{
    photo(QStringLiteral("rank/a.jpg"));
    photo(QStringLiteral("rank/b.jpg"));
    photo(QStringLiteral("rank/c.jpg"));
    importFolder(QStringLiteral("rank"));

    // Read right after the join and without waiting for saves, so the group file has to be on disk
    // by the time the import ends.
    const auto group = readXml(m_project->getGroupFile(QStringLiteral("Ranking - Maybe")));
    QStringList listed;
    // The image-name nodes of a group file hold image IDs, not file names, which is why they are
    // compared with getID() below.
    for (const pugi::xml_node &name : group->document_element().child("image-list").children("image-name"))
        listed << QString::fromUtf8(name.text().get());
    QStringList ids;
    for (const auto &image : m_project->getList())
        ids << image->getID();
    EXPECT_EQ(listed, ids);
    // Without this check two empty lists would also count as equal.
    EXPECT_EQ(listed.size(), 3);
}

TEST_F(ImportDirectoryTest, SubFoldersFollowTheFilesOfEachFolderInNaturalOrder)
{
    // Compared character by character, IMG_10 would come before IMG_2; natural order compares the
    // numbers, so 2 comes before 10.
    photo(QStringLiteral("set/IMG_10.JPG"));
    photo(QStringLiteral("set/IMG_2.JPG"));
    photo(QStringLiteral("set/deeper/IMG_1.jpg"));
    photo(QStringLiteral("set/deeper/more/x.jpg"));
    const QString root = pathInHome(QStringLiteral("camera/set"));
    const auto shortNames = [](const QStringList &files) {
        QStringList list;
        for (const QString &file : files)
            list << QFileInfo(file).fileName();
        return list;
    };
    EXPECT_EQ(shortNames(ImportDirectory::getFileList(root, false)),
              (QStringList{QStringLiteral("IMG_2.JPG"), QStringLiteral("IMG_10.JPG")}));
    // A folder's own files come before those of its subfolders: IMG_1.jpg has the lowest number
    // but lies in deeper, so it follows IMG_10.JPG, and x.jpg, one level further down, comes last.
    EXPECT_EQ(shortNames(ImportDirectory::getFileList(root, true)),
              (QStringList{QStringLiteral("IMG_2.JPG"),
                           QStringLiteral("IMG_10.JPG"),
                           QStringLiteral("IMG_1.jpg"),
                           QStringLiteral("x.jpg")}));
}

TEST_F(ImportDirectoryTest, FoldersAndChoicesWithoutImagesRecordNoImport)
{
    // Three ways to have nothing to import: a folder without files, a folder with a text file
    // only, and a text file chosen directly.
    ASSERT_TRUE(QDir().mkpath(pathInHome(QStringLiteral("camera/empty"))));
    writeFile(QStringLiteral("camera/texts/a.txt"), "a");
    const auto empty = importFolder(QStringLiteral("empty"));
    const auto texts = importFolder(QStringLiteral("texts"));
    auto chosen = ImportDirectory::importFiles(
        {pathInHome(QStringLiteral("camera/texts/a.txt"))}, m_project.get(), nullptr, nullptr);
    // The import of chosen files is not joined here, so its message is waited for. It has a title
    // of its own, which leaves two "No images found!" dialogs, one for each folder.
    ASSERT_TRUE(waitUntil([] { return shownWithTitle(QStringLiteral("Incorrect type.")) == 1; }));
    EXPECT_EQ(shownWithTitle(QStringLiteral("No images found!")), 2);
    // The helper has joined the two folder imports although they never started, so join has to
    // return for such an import too.
    EXPECT_FALSE(empty->isStarted() || texts->isStarted() || chosen->isStarted());
    EXPECT_TRUE(m_project->getImportInstances().empty());
    EXPECT_TRUE(m_project->getList().empty());
}

TEST_F(ImportDirectoryTest, AClashProposesTheNextFreeNameAndRememberRenamesLaterClashesSilently)
{
    // The second name differs in case from IMG_0001_1.JPG and still takes that name, because
    // clashes are found without regard to case. The proposal for the next IMG_0001.JPG therefore
    // passes over _1 and arrives at _2.
    photo(QStringLiteral("first/IMG_0001.JPG"));
    photo(QStringLiteral("first/img_0001_1.jpg"));
    importFolder(QStringLiteral("first"));
    photo(QStringLiteral("second/IMG_0001.JPG"));
    photo(QStringLiteral("third/IMG_0001_1.JPG"));
    // Reply 2 renames the image, and the true beside it ticks the box that remembers the choice
    // for later clashes.
    test::ScriptedUser::current().answer(QStringLiteral("Rename Image?"), {2, true, QString()});
    auto import = ImportDirectory::importFiles({pathInHome(QStringLiteral("camera/second/IMG_0001.JPG")),
                                                pathInHome(QStringLiteral("camera/third/IMG_0001_1.JPG"))},
                                               m_project.get(),
                                               nullptr,
                                               nullptr);
    import->join();
    EXPECT_EQ(shownWithTitle(QStringLiteral("Rename Image?")), 1)
        << "the second clash is renamed without asking";
    EXPECT_EQ(shownWithText(QStringLiteral("You can rename this image to:<p> <p>IMG_0001_2.JPG")), 1);
    EXPECT_TRUE(names().contains(QStringLiteral("IMG_0001_2.JPG")));
    // IMG_0001_1.JPG clashes with img_0001_1.jpg of the first import. The number is appended to
    // the whole base name instead of raising the one already there, so the result is
    // IMG_0001_1_1.JPG and not IMG_0001_3.JPG.
    EXPECT_TRUE(names().contains(QStringLiteral("IMG_0001_1_1.JPG")));
    // Only the name inside the project changes; the camera's file stays where it was under its old
    // name.
    EXPECT_TRUE(QFileInfo::exists(pathInHome(QStringLiteral("camera/second/IMG_0001.JPG"))));
}

TEST_F(ImportDirectoryTest, SkipRemembersAndCancelStopsTheImport)
{
    photo(QStringLiteral("a/one.jpg"));
    photo(QStringLiteral("a/two.jpg"));
    importFolder(QStringLiteral("a"));
    // Reply 1 skips the image. As the choice is remembered, the two clashes of this import lead to
    // one question.
    test::ScriptedUser::current().answer(QStringLiteral("Rename Image?"), {1, true, QString()});
    importFolder(QStringLiteral("a"));
    EXPECT_EQ(shownWithTitle(QStringLiteral("Rename Image?")), 1);
    EXPECT_EQ(names().size(), 2);

    // A newly installed user starts with no dialogs shown, so the count of 1 below belongs to the
    // third import alone. Reply 0 cancels: the first of the two clashes ends the import, and the
    // second is not asked about.
    test::ScriptedUser::install().get()->answer(QStringLiteral("Rename Image?"), {0, false, QString()});
    const auto cancelled = importFolder(QStringLiteral("a"));
    EXPECT_EQ(shownWithTitle(QStringLiteral("Rename Image?")), 1);
    EXPECT_FALSE(cancelled->isContinuing());
    EXPECT_EQ(names().size(), 2);
}

TEST_F(ImportDirectoryTest, ForbiddenCharactersBecomeUnderscoresAndTheOriginalKeepsItsName)
{
    const QString file = photo(QStringLiteral("odd/a:b~c.jpg"));
    importFolder(QStringLiteral("odd"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("a_b_c.jpg")});
    // The image is called a_b_c.jpg in the project, yet its original path has to keep the real
    // name, or the file could not be found again.
    EXPECT_EQ(m_project->getList().front()->getOriginalFile(), file);
    EXPECT_TRUE(QFileInfo::exists(file));
    // Ten forbidden characters become ten underscores, one for each and not one for the whole run,
    // and the x stays.
    EXPECT_EQ(ImportDirectory::safeName(QStringLiteral("\\/:*?\"<>|~x")), QStringLiteral("__________x"));
}

TEST_F(ImportDirectoryTest, AFileTheQuickPassCannotReadIsNotAdded)
{
    // The name ends in .jpg, so the file is taken up by its name and fails only when its content
    // is read. The good file beside it shows that one bad file does not stop the import.
    writeFile(QStringLiteral("camera/bad/broken.jpg"), "not a picture at all");
    photo(QStringLiteral("bad/good.jpg"));
    importFolder(QStringLiteral("bad"));
    EXPECT_EQ(shownWithTitle(QStringLiteral("Bad Image File!")), 1);
    EXPECT_EQ(names(), QStringList{QStringLiteral("good.jpg")});
}

TEST_F(ImportDirectoryTest, FilesReadAheadOfThePassArePutInAndReportedInTheirOrder)
{
    // More files than the readers run ahead of the pass, a broken one now and then.
    QStringList added;
    QStringList broken;
    for (int i = 0; i < 60; ++i) {
        // Padded to two digits, p00 to p59, so that the order of the names is the order in which
        // they are written here.
        const QString name = QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        // True for 3, 20, 37 and 54: four broken files spread over the sixty.
        if (i % 17 == 3) {
            broken << QFileInfo(writeFile(QStringLiteral("camera/ahead/") + name, "not a picture at all"))
                          .absoluteFilePath();
        } else {
            photo(QStringLiteral("ahead/") + name);
            added << name;
        }
    }
    importFolder(QStringLiteral("ahead"));
    EXPECT_EQ(names(), added);
    QStringList reported;
    // Goes through the dialogs in the order they were shown, so the comparison below fails when a
    // broken file is reported out of turn, twice or not at all.
    for (const auto &shown : test::ScriptedUser::current().shown()) {
        for (const QString &file : broken) {
            if (shown.message.title == QStringLiteral("Bad Image File!") && shown.message.text.contains(file))
                reported << file;
        }
    }
    EXPECT_EQ(reported, broken);
}

TEST_F(ImportDirectoryTest, FilesDeclaringMorePixelsThanTheDecodersTakeAreReportedTooBigAndNotAdded)
{
    const QString jpeg = writeFile(QStringLiteral("camera/big/huge.jpg"), test::hostileProgressiveJpeg());
    const QString tiff = writeFile(QStringLiteral("camera/big/huge.tif"), test::hostileLzwTiff());
    photo(QStringLiteral("big/good.jpg"));
    importFolder(QStringLiteral("big"));
    EXPECT_EQ(shownWithTitle(QStringLiteral("Image Too Big!")), 2);
    // Each path has to appear in exactly one dialog, so the two reports counted above are one for
    // each file and not two for the same one.
    EXPECT_EQ(shownWithText(QFileInfo(jpeg).absoluteFilePath()), 1);
    EXPECT_EQ(shownWithText(QFileInfo(tiff).absoluteFilePath()), 1);
    EXPECT_EQ(names(), QStringList{QStringLiteral("good.jpg")});

    // A lower limit refuses what the default takes.
    ImagePreferences::setDecodeMegapixelLimit(1);
    // 1200 by 900 is 1,080,000 pixels, just above the limit of one megapixel set here.
    photo(QStringLiteral("limit/wide.jpg"), QSize(1200, 900));
    importFolder(QStringLiteral("limit"));
    // The dialogs of the first import still count: two from there and one from this import make
    // three.
    EXPECT_EQ(shownWithTitle(QStringLiteral("Image Too Big!")), 3);
    EXPECT_EQ(names(), QStringList{QStringLiteral("good.jpg")});
}

TEST_F(ImportDirectoryTest, FilesTooSmallForTheirPicturesPassTheQuickPassThenAreReportedCorrupt)
{
    int accepted = 0;
    for (const test::HostileImage &image : test::hostileImages(test::kHostileUnderLimitSize)) {
        writeFile(QStringLiteral("camera/thin/") + QLatin1String(image.name), image.bytes);
        // Names the importer does not accept are written to the folder too, but they lead to no
        // dialog, so only the accepted ones count towards the reports expected below.
        accepted += ImportDirectory::isAcceptedName(QLatin1String(image.name)) ? 1 : 0;
    }
    // Guards the checks further down: if the sample files changed and none were accepted,
    // comparing the reports with zero would prove nothing.
    ASSERT_EQ(accepted, 5) << "two JPEGs and three TIFFs";
    photo(QStringLiteral("thin/good.jpg"));
    importFolder(QStringLiteral("thin"));
    // Under the pixel limit, each is added from its header and refused by the generator's decode.
    EXPECT_EQ(shownWithTitle(QStringLiteral("Image Too Big!")), 0);
    EXPECT_EQ(shownWithTitle(QStringLiteral("Bad Image File!")), 0);
    ASSERT_TRUE(waitForGenerator());
    // The refused images are in the list at first and are taken out after the generator has tried
    // them, so the list is polled until only the good one is left.
    EXPECT_TRUE(waitUntil([this] { return names() == QStringList{QStringLiteral("good.jpg")}; }))
        << names().join(' ').toStdString();
    EXPECT_EQ(shownWithTitle(QStringLiteral("Image Is Corrupted!")), accepted);
    EXPECT_TRUE(QFileInfo::exists(lowResOf(*m_project->getList().front())));
}

TEST_F(ImportDirectoryTest, AFileGoneWhenItsTurnComesIsReportedAndSkipped)
{
    photo(QStringLiteral("first/a1.jpg"));
    importFolder(QStringLiteral("first"));
    photo(QStringLiteral("next/a1.jpg"));
    const QString later = photo(QStringLiteral("next/b2.jpg"));
    photo(QStringLiteral("next/c3.jpg"));
    // While the clash of a1.jpg is asked about, b2.jpg disappears.
    test::ScriptedUser::current().setWhileShown([&](const UserDialogs::Message &message) {
        // The import stands at the question about a1.jpg when this runs. b2.jpg has already been
        // listed with the folder's files but has not had its turn, so it is the file that is found
        // missing.
        if (message.title == QStringLiteral("Rename Image?"))
            QFile::remove(later);
    });
    test::ScriptedUser::current().answer(QStringLiteral("Rename Image?"), {1, false, QString()});
    importFolder(QStringLiteral("next"));
    EXPECT_EQ(shownWithTitle(QStringLiteral("File not found!")), 1);
    EXPECT_EQ(shownWithText(later), 1);
    // The a1.jpg in the list is the one from the first import, as the second was skipped. c3.jpg
    // shows that the import went on after the missing file.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("a1.jpg"), QStringLiteral("c3.jpg")}));
}

TEST_F(ImportDirectoryTest, StoppingKeepsWhatWasAddedSavedAndResumesTheGenerator)
{
    for (int i = 0; i < 5; ++i)
        photo(QStringLiteral("many/m%1.jpg").arg(i));
    // Called directly because the importFolder helper would join, and so finish the import, before
    // it could be stopped.
    auto import = ImportDirectory::importFolder(
        pathInHome(QStringLiteral("camera/many")), m_project.get(), nullptr, false, nullptr);
    import->stopImport();
    import->join();
    // How many files get in before the stop depends on timing, so any number from 0 to 4 passes.
    EXPECT_LT(names().size(), 5);
    EXPECT_TRUE(importer().isActive());
    // The project file may still be on its way to disk after the join, so the saves are awaited
    // before looking for it.
    m_project->waitForSaves();
    EXPECT_TRUE(QFileInfo::exists(m_project->getProjectDir() + QStringLiteral("/project.xml")));
}

TEST_F(ImportDirectoryTest, AnImportEndsWithTheSuccessNoteUntilItsBoxIsTickedAndTheChoiceOutlivesTheProgram)
{
    const QString success = QStringLiteral("Success!");
    const auto notes = [success] {
        return test::ScriptedUser::current().shownTitled(success);
    };
    photo(QStringLiteral("first/a.jpg"));
    importFolder(QStringLiteral("first"));
    ASSERT_EQ(notes().size(), 1u);
    const UserDialogs::Message note = notes().front().message;
    EXPECT_EQ(note.checkBoxCaption, QStringLiteral("Do not show me this message again."));
    EXPECT_TRUE(note.text.contains(QStringLiteral("thumbnails"))) << note.text.toStdString();

    // Left unticked, the next import ends with it again; ticked, the choice is saved at once.
    test::ScriptedUser::current().answer(success, test::ScriptedUser::Reply{0, true, QString()});
    photo(QStringLiteral("second/b.jpg"));
    importFolder(QStringLiteral("second"));
    ASSERT_EQ(notes().size(), 2u);
    // Reads the preferences from disk again, so the check below sees the saved choice and not one
    // that is merely held in memory.
    PreferencesFile::reloadPrefs();
    EXPECT_FALSE(MessageSwitches::getShowImportCompleteMessage());

    photo(QStringLiteral("third/c.jpg"));
    importFolder(QStringLiteral("third"));
    // Still two: the third import added c.jpg, as the list below shows, but ended without the
    // note.
    EXPECT_EQ(notes().size(), 2u);
    EXPECT_EQ(names(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
}

TEST_F(ImportDirectoryTest, AnImportSortedByShotDateLeavesUngroupedAndAllImagesInShotDateOrder)
{
    // The dates run b, c, a while the names run a, b, c, so an import that merely kept the order
    // of the files would fail.
    const struct
    {
        const char *name;
        const char *shot;
    } shots[] = {{"a.jpg", "2024:01:03 09:00:00"},
                 {"b.jpg", "2024:01:01 09:00:00"},
                 {"c.jpg", "2024:01:02 09:00:00"}};
    for (const auto &shot : shots) {
        const QString file = photo(QStringLiteral("dated/") + QLatin1String(shot.name));
        const QString date = QStringLiteral("-DateTimeOriginal=") + QLatin1String(shot.shot);
        const test::OutsideToolRun run
            = test::runOutsideTool("exiftool", {"-q", "-overwrite_original", date, file});
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    }
    // Key 1 is the first EXIF sort key, the shot date; order 0 is ascending.
    ViewerPreferences::setSortByType(1);
    ViewerPreferences::setSortByOrder(0);

    importFolder(QStringLiteral("dated"));

    const auto namesOf = [](const ImageGroup::ImageList &images) {
        QStringList list;
        // An empty place in a group becomes a visible entry, so it shows up as a difference in the
        // comparison instead of being dereferenced.
        for (const auto &image : images)
            list << (image ? image->getName() : QStringLiteral("<empty>"));
        return list;
    };
    const QStringList byShotDate{QStringLiteral("b.jpg"), QStringLiteral("c.jpg"), QStringLiteral("a.jpg")};
    EXPECT_EQ(namesOf(m_project->getAllGroup().getImageDataList()), byShotDate);
    EXPECT_EQ(namesOf(m_project->getUngroupedImageGroup().getImageDataList()), byShotDate);
}

// Counts, per file, the whole-file writes that end in the watched folders while it lives: each
// takes the file's name by a rename into the folder.
class FileReplacements
{
public:
    // Has to be created before the writes that are to be counted, since inotify reports nothing
    // from before the watch. The descriptor does not block, which lets counts() stop when no event
    // is left.
    explicit FileReplacements(const QStringList &folders)
        : m_descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QString &folder : folders) {
            // A watch can only be set on a folder that exists, and a new project may not have made
            // this one yet.
            QDir().mkpath(folder);
            // IN_MOVED_TO reports a file renamed into the folder. A file written in place under
            // its final name is not counted.
            const int watch = inotify_add_watch(m_descriptor, QFile::encodeName(folder).constData(), IN_MOVED_TO);
            EXPECT_GE(watch, 0) << folder.toStdString();
            m_folders.insert(watch, folder);
        }
    }
    // Closing the descriptor also drops its watches. Copying is ruled out below because two
    // objects would close the same descriptor.
    ~FileReplacements() { ::close(m_descriptor); }
    FileReplacements(const FileReplacements &) = delete;
    FileReplacements &operator=(const FileReplacements &) = delete;

    // Writes so far, by path.
    QMap<QString, int> counts()
    {
        // Events are read straight out of this buffer through a pointer, so it needs the alignment
        // of inotify_event.
        alignas(inotify_event) char buffer[65536];
        for (;;) {
            const ssize_t length = ::read(m_descriptor, buffer, sizeof buffer);
            // With nothing left to read, the descriptor that does not block returns -1 instead of
            // waiting, and that ends the loop.
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                // An event carries only the name within its folder; the watch number gives the
                // folder, and the two together make the full path used as the key.
                if (event->len > 0)
                    ++m_counts[m_folders.value(event->wd) + QLatin1Char('/') + QString::fromLocal8Bit(event->name)];
                // Events differ in length: len bytes of name, padding included, follow the fixed
                // part, so the step has to add both.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        // Reading takes the events out of the queue, so the totals are kept in the member and a
        // later call adds to them.
        return m_counts;
    }

private:
    int m_descriptor;
    QMap<int, QString> m_folders;
    QMap<QString, int> m_counts;
};

// Keeps every decode of the generator waiting until opened, so that nothing it writes mixes with
// what an import wrote.
class ClosedGenerator
{
public:
    explicit ClosedGenerator(PassiveImageImporter &generator)
        : m_generator(generator)
    {
        // The observer holds its own share of the state, so the mutex and the condition stay alive
        // for a decode that is still waking up when this object has gone.
        generator.setStepObserverForTests([state = m_state](const ImageData &, PassiveImageImporter::Step step) {
            if (step != PassiveImageImporter::Step::DecodeStarting)
                return;
            std::unique_lock lock(state->mutex);
            // The wait ends after 60 seconds even if nobody opens, so a test that hangs does not
            // hold the generator for good. The condition is tested again at each wake-up.
            state->opened.wait_for(lock, std::chrono::seconds(60), [&] { return state->open; });
        });
    }
    // Opens first and takes the observer away afterwards, so that a decode already waiting is let
    // go. The flag is set under the mutex; otherwise a decode between its test and its wait could
    // miss the notification.
    ~ClosedGenerator()
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->open = true;
        }
        m_state->opened.notify_all();
        m_generator.setStepObserverForTests({});
    }
    ClosedGenerator(const ClosedGenerator &) = delete;
    ClosedGenerator &operator=(const ClosedGenerator &) = delete;

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    PassiveImageImporter &m_generator;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

TEST_F(ImportDirectoryTest, TheQuickPassWritesEachThumbnailAndRecordOnceAndEachGroupFileAtMostOnce)
{
    // Turned by the camera: each image takes a quarter turn as it is imported.
    for (int i = 0; i < 4; ++i)
        photo(QStringLiteral("turned/t%1.jpg").arg(i), QSize(64, 48), QSize(32, 24));
    // Given a folder, exiftool tags the files in it. This happens before the folders are watched,
    // so that only the import's own writes are counted.
    const test::OutsideToolRun tagged = test::runOutsideTool(
        "exiftool", {"-q", "-overwrite_original", "-Orientation#=6", pathInHome(QStringLiteral("camera/turned"))});
    ASSERT_EQ(tagged.exitCode, 0) << tagged.output.toStdString();
    const QString folder = m_project->getProjectDir();
    const QString groups = QFileInfo(m_project->getGroupFile(QStringLiteral("Ranking - Maybe"))).absolutePath();
    const QString thumbs = DataHome::getThumbsDir(folder);
    const QString records = DataHome::getImageDataDir(folder);
    FileReplacements writes({thumbs, records, groups});
    const ClosedGenerator closed(importer());

    importFolder(QStringLiteral("turned"));
    // The records and group files may be written after the join; counting before the saves are
    // through would miss some.
    m_project->waitForSaves();

    const QMap<QString, int> counts = writes.counts();
    ASSERT_EQ(m_project->getList().size(), 4u);
    for (const auto &image : m_project->getList()) {
        SCOPED_TRACE(image->getName().toStdString());
        EXPECT_EQ(test::rotationCount(*image), 1);
        EXPECT_EQ(counts.value(image->getThumbFile()), 1) << "the thumbnail, turned, written once";
        EXPECT_EQ(counts.value(image->getDataFile()), 1) << "the record written once, by the save";
        const auto record = readXml(image->getDataFile());
        // The pictures are 64 by 48, so a quarter turn makes them 48 by 64. As the record is
        // written once, that single write already has to hold the turned size.
        EXPECT_EQ(XmlUtils::getNodeValue(record->document_element(), QStringLiteral("size")),
                  QStringLiteral("48 64"));
        const ImageResult<QImage> thumbnail = ImageUtils::getImage(image->getThumbFile());
        ASSERT_TRUE(thumbnail.ok());
        EXPECT_LT(thumbnail->width(), thumbnail->height()) << "the thumbnail is turned";
    }
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        // The map has an entry only for files written at least once, so a group file the import
        // left alone is not looked at, and one it wrote must stand at exactly 1.
        if (count.key().startsWith(groups + QLatin1Char('/'))) {
            EXPECT_EQ(count.value(), 1) << count.key().toStdString();
        }
    }
    // value() gives 0 for a path without an entry, so this also proves that the file was written,
    // which the loop above cannot.
    EXPECT_EQ(counts.value(m_project->getGroupFile(QStringLiteral("Ranking - Maybe"))), 1);
}

TEST_F(ImportDirectoryTest, ThumbnailsWrittenAheadForFilesNoRecordTakesAreDeletedAgain)
{
    // Camera files with previews, more than the readers run ahead of the pass.
    photo(QStringLiteral("previews/p00.jpg"), QSize(64, 48), QSize(32, 24));
    for (int i = 1; i < 60; ++i)
        photo(QStringLiteral("previews/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), QSize(64, 48));
    // The form with <= makes exiftool take the tag's value from the content of the named file,
    // here the preview picture.
    const QString preview = QStringLiteral("-ThumbnailImage<=") + pathInHome(QStringLiteral("preview.jpg"));
    const test::OutsideToolRun tagged = test::runOutsideTool(
        "exiftool", {"-q", "-overwrite_original", preview, pathInHome(QStringLiteral("camera/previews"))});
    ASSERT_EQ(tagged.exitCode, 0) << tagged.output.toStdString();
    const QDir thumbs(DataHome::getThumbsDir(m_project->getProjectDir()));
    // The folder has to hold exactly the thumbnails the records name: one left over fails the
    // comparison just as a missing one does.
    const auto expectOnlyTheRecordsThumbnails = [&] {
        QStringList kept;
        for (const auto &image : m_project->getList())
            kept << QFileInfo(image->getThumbFile()).fileName();
        kept.sort();
        EXPECT_EQ(thumbs.entryList(QDir::Files, QDir::Name), kept);
    };
    // While the generator is held back, the thumbnails in the folder come from the import alone.
    const ClosedGenerator closed(importer());

    // Stopped at once: what the readers wrote for files never put in goes.
    auto stopped = ImportDirectory::importFolder(
        pathInHome(QStringLiteral("camera/previews")), m_project.get(), nullptr, false, nullptr);
    stopped->stopImport();
    stopped->join();
    // If all sixty had got in before the stop, there would be no unused thumbnail to look for.
    ASSERT_LT(names().size(), 60);
    expectOnlyTheRecordsThumbnails();

    // The rest, then every file again, skipped as a clash.
    importFolder(QStringLiteral("previews"));
    // Exactly 60 means that files which got in before the stop were not added a second time.
    ASSERT_EQ(names().size(), 60);
    expectOnlyTheRecordsThumbnails();
    test::ScriptedUser::current().answer(QStringLiteral("Rename Image?"), {1, true, QString()});
    importFolder(QStringLiteral("previews"));
    EXPECT_EQ(names().size(), 60);
    expectOnlyTheRecordsThumbnails();
    for (const auto &image : m_project->getList()) {
        const ImageResult<QImage> thumbnail = ImageUtils::getImage(image->getThumbFile());
        ASSERT_TRUE(thumbnail.ok()) << image->getName().toStdString();
        // The pictures have sides of 4 to 3: a width of 125 gives a height of 93.75, cut to 93.
        EXPECT_EQ(thumbnail->size(), QSize(125, 93));
    }
}

// Passes the camera folder from the parent to its child, and by being set tells the child that it
// is one.
const char *const ImportKillLoopVariable = "ORVELLA_TEST_IMPORT_KILL_CAMERA";
constexpr int kKillLoopImages = 200;
// 200 images in steps of 50 make four imports, so a child that runs to its end prints saved 50,
// 100, 150 and 200.
constexpr int kKillLoopChunk = 50;

// Runs only as a child process of the test below: makes a project and imports the camera folder's
// files into it, 50 at a time, each import ending with its save; prints "saved <n>" once n records
// are saved, and is killed at some instant of it.
TEST(ImportKillLoop, ImportsUntilKilled)
{
    const QString camera = qEnvironmentVariable(ImportKillLoopVariable);
    // In an ordinary run of the tests the variable is not set, and the test is skipped.
    if (camera.isEmpty())
        GTEST_SKIP() << "a child of AProcessKilledDuringAnImportKeepsEverySavedRecordAndNoUnreadableFile";
    std::unique_ptr<ImageProject> project = ImageProject::createProject(QStringLiteral("Killed import"));
    ASSERT_TRUE(project);
    // Saved before its folder is announced, so that the parent finds a project to open however
    // soon after that line it kills.
    project->saveProjectNow();
    // std::endl flushes. A line still in the stream's buffer would be lost with the killed
    // process, and the parent would not learn of it.
    std::cout << "project " << project->getProjectDir().toStdString() << std::endl;
    QStringList files = ImportDirectory::getFileList(camera, false);
    for (qsizetype start = 0; start < files.size(); start += kKillLoopChunk) {
        auto import = ImportDirectory::importFiles(files.mid(start, kKillLoopChunk), project.get(), nullptr, nullptr);
        import->join();
        // Must come before the line is printed: "saved n" is what the parent holds the project to,
        // so the records have to be on disk by then.
        project->waitForSaves();
        std::cout << "saved " << project->getList().size() << std::endl;
    }
    std::cout << "imported" << std::endl;
}

TEST_F(ImportDirectoryTest, AProcessKilledDuringAnImportKeepsEverySavedRecordAndNoUnreadableFile)
{
    constexpr int kills = 10;
    const QString camera = pathInHome(QStringLiteral("camera/kill"));
    for (int i = 0; i < kKillLoopImages; ++i)
        photo(QStringLiteral("kill/k%1.jpg").arg(i, 3, 10, QLatin1Char('0')), QSize(96, 64));
    // Every second file turned by the camera, so that its import turns the thumbnail.
    QStringList turned{"-q", "-overwrite_original", "-Orientation#=6"};
    for (int i = 0; i < kKillLoopImages; i += 2)
        turned << camera + QStringLiteral("/k%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
    const test::OutsideToolRun tagged = test::runOutsideTool("exiftool", turned);
    ASSERT_EQ(tagged.exitCode, 0) << tagged.output.toStdString();
    // The fixture's own project is shut down first, because the children work in the same home
    // folder.
    m_project->terminateImport();
    m_project.reset();

    const QString seedText = qEnvironmentVariable("ORVELLA_TEST_SEED");
    // A seed given in the environment repeats an earlier run's draws; without one a random seed is
    // taken and printed.
    const quint32 seed = seedText.isEmpty() ? QRandomGenerator::global()->generate() : seedText.toUInt();
    std::cout << "[ seed     ] " << seed << " (ORVELLA_TEST_SEED=" << seed << " kills at the same instants)"
              << std::endl;
    QRandomGenerator killTimes(seed);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the child at the test's home folder, so the project it makes lies there.
    environment.insert(QStringLiteral("HOME"), homePath());
    environment.insert(QString::fromLatin1(ImportKillLoopVariable), camera);
    // The first child runs the import whole: it gives the span the later kills fall into.
    qint64 spanMs = 0;
    // Eleven children: number 0 runs to its end and is measured, the other ten are killed.
    for (int kill = 0; kill <= kills; ++kill) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", child " << kill);
        QProcess child;
        child.setProcessEnvironment(environment);
        // Starts this same program again with a filter that leaves only the import test.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ImportKillLoop.*")});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray output;
        const QDeadlineTimer ready(60000);
        // Waits for the start of the project line, so that the kill falls into the import and not
        // into the program's start. The path after it may not have arrived yet; it is read later
        // from the complete output.
        while (!output.contains("project ") && !ready.hasExpired() && child.state() == QProcess::Running) {
            child.waitForReadyRead(100);
            output += child.readAllStandardOutput();
        }
        ASSERT_TRUE(output.contains("project ")) << output.toStdString();
        QElapsedTimer clock;
        clock.start();
        // Drawn from 0 up to one less than the measured span: 1200 ms gives 0 to 1199. The bound
        // is kept at 1 or more, and -1 marks the first child, which is not killed.
        const qint64 killAt = kill == 0 ? -1 : qint64(killTimes.bounded(quint32(std::max<qint64>(spanMs, 1))));
        const QDeadlineTimer done(240000);
        // Reads in steps of about a millisecond, so the kill comes close to its instant and the
        // child's output is collected meanwhile.
        while (child.state() == QProcess::Running && (killAt < 0 || clock.elapsed() < killAt) && !done.hasExpired()) {
            child.waitForReadyRead(1);
            output += child.readAllStandardOutput();
        }
        if (kill == 0) {
            ASSERT_TRUE(child.state() == QProcess::NotRunning || child.waitForFinished(10000));
            output += child.readAllStandardOutput();
            ASSERT_TRUE(output.contains("imported")) << output.toStdString();
            // The time from the project line to the end of the first child, from which the later
            // instants are drawn.
            spanMs = clock.elapsed();
        } else if (child.state() != QProcess::NotRunning) {
            // (A child quicker than the first may have finished before its instant came.)
            child.kill();
            ASSERT_TRUE(child.waitForFinished(10000));
            // Lines the child flushed before it died can still be in the pipe, and a "saved" line
            // missed here would weaken the check below.
            output += child.readAllStandardOutput();
        } else {
            output += child.readAllStandardOutput();
        }

        int saved = 0;
        QString folder;
        for (const QByteArray &line : output.split('\n')) {
            // Each later line replaces the earlier number, so the last one counts: "saved 150"
            // gives 150. A child killed before its first such line leaves 0.
            if (line.startsWith("saved "))
                saved = line.mid(6).toInt();
            if (line.startsWith("project "))
                folder = QString::fromLocal8Bit(line.mid(8));
        }
        SCOPED_TRACE(testing::Message() << "killed after " << killAt << " ms, " << saved << " records saved");
        ImageProject::OpenResult reopened = ImageProject::getProject(folder, nullptr);
        ASSERT_TRUE(reopened) << reopened.message.toStdString();
        // At least, not exactly: the kill may fall after a save but before its line, or in the
        // middle of the next fifty, so more records than announced may be there.
        EXPECT_GE(reopened.project->getImagesInOrder().size(), std::size_t(saved))
            << "a saved record was lost";
        // Stops the generator of the reopened project, so that it does not write proxies while the
        // files are being checked.
        reopened.project->terminateImport();
        // Every file the project reads is whole: its file, the records, the group files and
        // the records' proxies. (A temporary that a kill left beside a file is not read.)
        const QString groupFolder = reopened.project->getGroupDir();
        QStringList read{folder + QStringLiteral("/project.xml")};
        for (const QFileInfo &file : QDir(folder + QStringLiteral("/ImageData")).entryInfoList({QStringLiteral("*.xml")}, QDir::Files))
            read << file.filePath();
        // Matches a dot and six letters or digits at the end of a name: "x.Ab12Cd" is taken for a
        // temporary, "x.xml" is not.
        static const QRegularExpression temporary(QStringLiteral("\\.[A-Za-z0-9]{6}$"));
        for (const QFileInfo &file : QDir(groupFolder).entryInfoList(QDir::Files)) {
            if (!file.fileName().contains(temporary) && file.fileName() != QLatin1String("LastAccessedGroup"))
                read << file.filePath();
        }
        for (const QString &file : read)
            EXPECT_TRUE(XmlUtils::getDocument(file).ok()) << file.toStdString();
        for (const auto &image : reopened.project->getImagesInOrder()) {
            const QString lowRes = DataHome::getLowResDir(folder) + QLatin1Char('/') + image->getID();
            for (const QString &proxy : {image->getThumbFile(), lowRes}) {
                // The kill may have come before a proxy was written, so a missing one is accepted,
                // but one that is there has to decode.
                if (QFileInfo::exists(proxy)) {
                    EXPECT_TRUE(ImageUtils::getImage(proxy).ok()) << proxy.toStdString();
                }
            }
        }
        // The project is closed before its folder is deleted, and the next child starts without
        // the files of this one.
        reopened.project.reset();
        QDir(folder).removeRecursively();
    }
}

} // namespace
} // namespace orvella
