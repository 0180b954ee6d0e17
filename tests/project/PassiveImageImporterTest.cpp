/*
 * Checks the background generator that turns imported originals into low-resolution and thumbnail
 * proxies, default crop masks and written records. Most tests import a photo with the generator
 * suspended, set up what they want to watch, then resume and wait until the queue is empty.
 * HeldDecodes hooks into the generator's step observer and stops a chosen record at a chosen step,
 * so that order, locking and shutdown can be tested without relying on timing. Other tests cover
 * unreadable, oversized and lost originals, whose dialogs the scripted user answers. The GUI
 * thread has to run its queue for dialogs and for the removal of records.
 */
#include "project/PassiveImageImporter.h"

#include "project/group/TrashGroup.h"
#include "image/CropSet.h"
#include "image/JpegCodec.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"

#include "base/settings/DataHome.h"
#include "project/ImportTestKit.h"
#include "support/FileFixtures.h"
#include "support/HostileImages.h"
#include "support/ProgramThreadScheduling.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <sched.h>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class PassiveImageImporterTest : public test::ImportTestKit
{
protected:
    // The quick pass of one file, the generator kept suspended as an import keeps it.
    std::shared_ptr<ImageData> quickPass(const QString &file)
    {
        // Suspended before the import, or the generator could already build the proxies while the
        // test is still setting up.
        importer().suspendImport();
        ImageResult<std::shared_ptr<ImageData>> added = m_project->importImage(file, 1700000000000);
        EXPECT_TRUE(added.ok()) << added.errorMessage().toStdString();
        // Null when the import failed. The expectation above does not stop the test, so callers
        // that use the record assert it first.
        return added ? added.value() : nullptr;
    }

    // An unreadable file or header gives an invalid size. It differs from each size the tests
    // expect, so a missing proxy fails the comparison without a check of its own.
    static QSize jpegSize(const QString &file)
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return QSize();
        const ImageResult<QSize> size = JpegCodec::readSize(in.readAll());
        return size ? size.value() : QSize();
    }
};

TEST_F(PassiveImageImporterTest, BuildsProxiesAtTheSettingsSizesAndAddsTheDefaultCropMaskAfterResuming)
{
    // The longer side is brought to the setting: 800x400 becomes 200x100 for the low-resolution
    // proxy and 60x30 for the thumbnail.
    const std::shared_ptr<ImageData> image = quickPass(photo(QStringLiteral("a.jpg"), QSize(800, 400)));
    ASSERT_TRUE(image);
    EXPECT_TRUE(importer().contains(*image));
    EXPECT_FALSE(QFileInfo::exists(lowResOf(*image))) << "no proxy may be built while suspended";

    importer().resumeImport();
    ASSERT_TRUE(waitForGenerator());

    EXPECT_EQ(jpegSize(lowResOf(*image)), QSize(200, 100));
    EXPECT_EQ(jpegSize(image->getThumbFile()), QSize(60, 30));
    EXPECT_EQ(image->getHighResSize(), std::optional<QSize>(QSize(800, 400)));
    ASSERT_EQ(image->getCropSets().size(), 1);
    // The crop mask and the size must also be in the record on disk, not only in the object in
    // memory.
    const auto record = readXml(image->getDataFile());
    EXPECT_TRUE(record->document_element().child("crop-sets").child("crop-set"));
    EXPECT_EQ(XmlUtils::getNodeValue(record->document_element(), QStringLiteral("size")),
              QStringLiteral("800 400"));
}

// The scheduling policies of this process's threads whose system name begins with the text.
std::vector<int> policiesOfThreadsNamed(const QString &prefix)
{
    std::vector<int> policies;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        // A thread may end between the listing and this open. Its file is then gone and the thread
        // is left out.
        if (comm.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(comm.readAll()).startsWith(prefix))
            policies.push_back(sched_getscheduler(static_cast<pid_t>(task.toLong())));
    }
    return policies;
}

TEST_F(PassiveImageImporterTest, TheGeneratorRunsOnlyWhenACoreIsIdle)
{
    const test::ProgramThreadScheduling scheduling;
    ASSERT_TRUE(quickPass(photo(QStringLiteral("idle.jpg"))));
    importer().resumeImport();
    ASSERT_TRUE(waitForGenerator());
    // The system keeps the first 15 characters of a thread's name.
    EXPECT_EQ(policiesOfThreadsNamed(QStringLiteral("PassiveImageImp")), std::vector<int>{SCHED_IDLE});
    // As many entries as there are decoders, so the comparison fails on a missing or surplus
    // thread as well as on a wrong policy. It is repeated until it holds, because decoders take
    // name and policy only once they run.
    const std::vector<int> idleDecoders(size_t(PassiveImageImporter::defaultDecoderCount()), SCHED_IDLE);
    EXPECT_TRUE(
        waitUntil([&] { return policiesOfThreadsNamed(QStringLiteral("ProxyDecoder")) == idleDecoders; }));
}

// Decodes (or, when asked, writes) of the held records wait in the generator's observer until
// released (or, so that a fault cannot hang the test, until a deadline, which is then told);
// every step is recorded.
class HeldDecodesState
{
public:
    // The pointer serves only to tell records apart; it is compared and never followed, so an
    // entry does no harm if its record is gone.
    struct Seen
    {
        const ImageData *image;
        PassiveImageImporter::Step step;
        bool onGuiThread;
    };

    void hold(const ImageData *image)
    {
        std::lock_guard lock(m_mutex);
        m_held.insert(image);
    }
    // One step at a time can hold, DecodeStarting unless changed. Set it before the generator
    // runs, or the record may have passed the step already.
    void holdAt(PassiveImageImporter::Step step)
    {
        std::lock_guard lock(m_mutex);
        m_holdAt = step;
    }
    void release(const ImageData *image)
    {
        std::lock_guard lock(m_mutex);
        m_held.erase(image);
        // Held observers and waitFor share one condition variable, so all of them are woken and
        // each looks at its own condition again.
        m_changed.notify_all();
    }
    // Waits until the step was seen for the image; false at the deadline.
    bool waitFor(const ImageData *image, PassiveImageImporter::Step step)
    {
        std::unique_lock lock(m_mutex);
        // Steps are never forgotten, so one that happened before this call counts and the wait
        // returns at once.
        return m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return seenLocked(image, step); });
    }
    // True once a hold ran into its deadline. A test that expects false proves that its own steps
    // went through while the record was still held.
    bool expired() const
    {
        std::lock_guard lock(m_mutex);
        return m_expired;
    }
    // In the order the steps were told, which lets a test compare the order of finishing with the
    // order of putting in.
    std::vector<const ImageData *> imagesAt(PassiveImageImporter::Step step) const
    {
        std::lock_guard lock(m_mutex);
        std::vector<const ImageData *> images;
        for (const Seen &seen : m_seen)
            if (seen.step == step)
                images.push_back(seen.image);
        return images;
    }
    bool anyOnGuiThread() const
    {
        std::lock_guard lock(m_mutex);
        return std::any_of(m_seen.begin(), m_seen.end(), [](const Seen &seen) { return seen.onGuiThread; });
    }

    // Runs on whichever thread tells the step. The step is recorded and announced before the hold
    // begins, so the test can see that a record has arrived and is being held.
    void observe(const ImageData &image, PassiveImageImporter::Step step)
    {
        std::unique_lock lock(m_mutex);
        m_seen.push_back({&image, step, UiUtils::isGuiThread()});
        m_changed.notify_all();
        if (step != m_holdAt)
            return;
        // The wait gives up the mutex, so other decoders can go on recording their steps. A record
        // that is not held passes at once, as the condition is checked before waiting.
        if (!m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return !m_held.contains(&image); })) {
            m_expired = true;
            // Dropped from the held records, so that after the deadline the same record is not
            // stopped a second time.
            m_held.erase(&image);
        }
    }
private:
    bool seenLocked(const ImageData *image, PassiveImageImporter::Step step) const
    {
        return std::any_of(m_seen.begin(), m_seen.end(), [&](const Seen &seen) {
            return seen.image == image && seen.step == step;
        });
    }

    // Mutable because the const queries have to lock as well: the decoders may be adding steps at
    // the same moment.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<const ImageData *> m_held;
    PassiveImageImporter::Step m_holdAt = PassiveImageImporter::Step::DecodeStarting;
    std::vector<Seen> m_seen;
    bool m_expired = false;
};

// The test's hold on the decodes. Their state lives as long as the generator's observer holds it:
// the generator may still tell a step after the test's own part has ended.
class HeldDecodes
{
public:
    void hold(const ImageData *image) { m_state->hold(image); }
    void holdAt(PassiveImageImporter::Step step) { m_state->holdAt(step); }
    void release(const ImageData *image) { m_state->release(image); }
    void attachTo(PassiveImageImporter &generator)
    {
        // The observer takes its own share of the state and no pointer to this object, so it stays
        // valid after the test's HeldDecodes is gone.
        generator.setStepObserverForTests([state = m_state](const ImageData &image, PassiveImageImporter::Step step) {
            state->observe(image, step);
        });
    }
    bool waitFor(const ImageData *image, PassiveImageImporter::Step step) { return m_state->waitFor(image, step); }
    bool expired() const { return m_state->expired(); }
    std::vector<const ImageData *> imagesAt(PassiveImageImporter::Step step) const { return m_state->imagesAt(step); }
    bool anyOnGuiThread() const { return m_state->anyOnGuiThread(); }

private:
    std::shared_ptr<HeldDecodesState> m_state = std::make_shared<HeldDecodesState>();
};

TEST_F(PassiveImageImporterTest, TheGuiThreadReadsARecordWhileItsOriginalIsDecoded)
{
    // The embedded 160x120 preview gives the record a thumbnail from the quick pass, something to
    // read before the original has been decoded.
    const std::shared_ptr<ImageData> image
        = quickPass(photo(QStringLiteral("held.jpg"), QSize(1200, 900), QSize(160, 120)));
    ASSERT_TRUE(image);
    // No size yet: reading one reaches for the proxy build.
    image->setHighResSize(std::nullopt);
    HeldDecodes decodes;
    // Held and attached before the generator resumes, otherwise the decode could be over before
    // anything stops it.
    decodes.hold(image.get());
    decodes.attachTo(importer());
    importer().resumeImport();
    ASSERT_TRUE(decodes.waitFor(image.get(), PassiveImageImporter::Step::DecodeStarting));

    // The default image stands in until the proxies exist. Its size is read here, so the test does
    // not depend on a particular picture.
    const QSize placeholder
        = QImage::fromData(SystemResources::getSystemBytes(ImageData::getDefaultImage())).size();
    // These four reads run while the decode is held. If one of them waited for the generator, the
    // hold would run into its 30 seconds and expired() would tell.
    const QImage thumb = image->getThumbImage();
    const QSize size = image->loadDefaultHighResDim();
    const std::shared_ptr<CropSet> crop = image->createDefaultCropSet();
    const QImage low = image->getLowResImage(false);
    EXPECT_FALSE(decodes.expired()) << "the reads waited for the decode";
    EXPECT_EQ(thumb.size(), jpegSize(image->getThumbFile())) << "the import thumbnail";
    EXPECT_FALSE(thumb.isNull());
    EXPECT_EQ(size, placeholder);
    ASSERT_TRUE(crop);
    EXPECT_EQ(low.size(), placeholder);
    EXPECT_FALSE(image->getHighResSize()) << "the placeholder's size is not kept";
    EXPECT_TRUE(importer().contains(*image)) << "left queued for the generator";

    decodes.release(image.get());
    ASSERT_TRUE(waitForGenerator());
    EXPECT_FALSE(decodes.anyOnGuiThread()) << "nothing was decoded on the GUI thread";
    // Now the real size replaces the placeholder's, and 1200x900 gives a low-resolution proxy of
    // 200x150. One crop mask, although the GUI thread had asked for a default one too, shows that
    // none was added twice.
    EXPECT_EQ(image->getHighResSize(), std::optional<QSize>(QSize(1200, 900)));
    EXPECT_EQ(jpegSize(lowResOf(*image)), QSize(200, 150));
    EXPECT_EQ(image->getCropSets().size(), 1);
}

TEST_F(PassiveImageImporterTest, TheGuiThreadReadsARecordWhileTheGeneratorWritesIt)
{
    const std::shared_ptr<ImageData> image
        = quickPass(photo(QStringLiteral("written.jpg"), QSize(1200, 900), QSize(160, 120)));
    ASSERT_TRUE(image);
    HeldDecodes writes;
    // Held at the write and not at the decode: by then the proxies and the crop mask are in place
    // and only the record's file is outstanding.
    writes.holdAt(PassiveImageImporter::Step::Writing);
    writes.hold(image.get());
    writes.attachTo(importer());
    importer().resumeImport();
    ASSERT_TRUE(writes.waitFor(image.get(), PassiveImageImporter::Step::Writing));

    // The generator is held inside its write of the record: the record's lock is free, and the
    // GUI thread reads the new proxies and crop mask.
    ASSERT_TRUE(image->getLock().tryLock(50)) << "the record's lock is held while the generator writes";
    image->getLock().unlock();
    const QImage thumb = image->getThumbImage(false);
    const QImage low = image->getLowResImage(false);
    const QList<std::shared_ptr<CropSet>> crops = image->getCropSets();
    EXPECT_FALSE(writes.expired()) << "the reads waited for the write";
    // 1200x900 brought to 60 is 60x45, which tells the generator's thumbnail from the embedded
    // preview of 160x120.
    EXPECT_EQ(thumb.size(), QSize(60, 45));
    EXPECT_EQ(low.size(), QSize(200, 150));
    EXPECT_EQ(crops.size(), 1);

    writes.release(image.get());
    ASSERT_TRUE(waitForGenerator());
    const auto record = readXml(image->getDataFile());
    EXPECT_TRUE(record->document_element().child("crop-sets").child("crop-set"));
    EXPECT_EQ(XmlUtils::getNodeValue(record->document_element(), QStringLiteral("size")),
              QStringLiteral("1200 900"));
}

TEST_F(PassiveImageImporterTest, DecodesFinishingOutOfOrderArePutInInQueueOrder)
{
    std::vector<std::shared_ptr<ImageData>> images;
    for (int i = 0; i < 3; ++i)
        images.push_back(quickPass(photo(QStringLiteral("o%1.jpg").arg(i))));
    // A generator of its own with two decoders; the project's stays suspended.
    PassiveImageImporter generator(m_project.get(), 2);
    HeldDecodes decodes;
    decodes.hold(images[0].get());
    decodes.attachTo(generator);
    for (const auto &image : images)
        generator.add(image, image->getOriginalFile());
    generator.start();
    // The first decode is let go only once the second has finished.
    ASSERT_TRUE(decodes.waitFor(images[1].get(), PassiveImageImporter::Step::DecodeFinished));
    decodes.release(images[0].get());
    // A record is told as put in just after the generator stops loading it.
    ASSERT_TRUE(waitUntil([&] {
        return generator.isEmpty() && !generator.isLoading()
               && decodes.imagesAt(PassiveImageImporter::Step::PutIn).size() == images.size();
    }));

    const std::vector<const ImageData *> inOrder{images[0].get(), images[1].get(), images[2].get()};
    const std::vector<const ImageData *> finished
        = decodes.imagesAt(PassiveImageImporter::Step::DecodeFinished);
    ASSERT_GE(finished.size(), 2u);
    EXPECT_EQ(finished.front(), images[1].get()) << "the decodes finished out of order";
    // Finishing order and putting-in order are separate: the second record is done first but has
    // to wait until the first one is in.
    EXPECT_EQ(decodes.imagesAt(PassiveImageImporter::Step::PutIn), inOrder);
    EXPECT_FALSE(decodes.expired());
    for (const auto &image : images)
        EXPECT_EQ(jpegSize(lowResOf(*image)), QSize(200, 150));
}

TEST_F(PassiveImageImporterTest, TerminatingJoinsEveryDecoderWhileADecodeIsHeld)
{
    const test::ProgramThreadScheduling scheduling;
    const std::shared_ptr<ImageData> first = quickPass(photo(QStringLiteral("j0.jpg")));
    const std::shared_ptr<ImageData> second = quickPass(photo(QStringLiteral("j1.jpg")));
    // The quick pass started the project's own generator, whose decoders name themselves only once
    // they run: counted before all have, the later count would hold them as this generator's.
    const size_t before = size_t(PassiveImageImporter::defaultDecoderCount());
    ASSERT_TRUE(
        waitUntil([&] { return policiesOfThreadsNamed(QStringLiteral("ProxyDecoder")).size() == before; }));
    // Three decoders for two records, so at least one has nothing to decode. Terminating has to
    // end the idle ones as well as the one that is held.
    auto generator = std::make_unique<PassiveImageImporter>(m_project.get(), 3);
    HeldDecodes decodes;
    decodes.hold(first.get());
    decodes.attachTo(*generator);
    generator->add(first, first->getOriginalFile());
    generator->add(second, second->getOriginalFile());
    generator->start();
    // Makes sure that the termination really meets a decode under way.
    ASSERT_TRUE(decodes.waitFor(first.get(), PassiveImageImporter::Step::DecodeStarting));
    // Each decoder names itself and takes the idle policy as it starts.
    EXPECT_TRUE(waitUntil([&] {
        return policiesOfThreadsNamed(QStringLiteral("ProxyDecoder"))
               == std::vector<int>(before + 3, SCHED_IDLE);
    }));

    // The held decode is let go once the generator terminates, which then waits for it.
    std::thread releaser([&] {
        const QDeadlineTimer deadline(30000);
        while (!generator->isTerminating() && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        decodes.release(first.get());
    });
    generator->terminateAndJoin(false);
    // Joined before the function goes on, as the thread uses the generator and the holds by
    // reference.
    releaser.join();
    // A joined thread leaves the system's list a moment after its function returned.
    EXPECT_TRUE(
        waitUntil([&] { return policiesOfThreadsNamed(QStringLiteral("ProxyDecoder")).size() == before; }));
    EXPECT_FALSE(decodes.expired());
    EXPECT_TRUE(decodes.imagesAt(PassiveImageImporter::Step::PutIn).empty())
        << "nothing goes in once terminating";
    // Both records still count as queued, the one that was being decoded included: work cut short
    // is not dropped from the queue.
    EXPECT_EQ(generator->size(), 2);
    EXPECT_FALSE(QFileInfo::exists(lowResOf(*first)));
    EXPECT_FALSE(QFileInfo::exists(lowResOf(*second)));
}

TEST_F(PassiveImageImporterTest, TheProxiesAreBuiltWhileTheGuiThreadTakesNoEvents)
{
    std::vector<std::shared_ptr<ImageData>> images;
    for (int i = 0; i < 3; ++i)
        images.push_back(quickPass(photo(QStringLiteral("p%1.jpg").arg(i))));
    importer().resumeImport();
    // The GUI thread takes no events while it waits: work handed to it could not run. The
    // generator runs on idle cores only, so a loaded machine may keep it waiting.
    const QDeadlineTimer deadline(60000);
    const auto allBuilt = [&] {
        return std::all_of(images.begin(), images.end(), [this](const auto &image) {
            return QFileInfo::exists(lowResOf(*image));
        });
    };
    // Sleeps without using waitUntil, which would run the event queue and so hide work that had
    // been handed to the GUI thread.
    while (!allBuilt() && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(allBuilt());
    // The queue may run again from here, so that the generator can finish whatever is left for the
    // GUI thread.
    EXPECT_TRUE(waitForGenerator());
}

TEST_F(PassiveImageImporterTest, ACorruptOriginalOfThisImportIsReportedAndRemovedWhileTheFileStays)
{
    const QString file = photo(QStringLiteral("cut.jpg"), QSize(1200, 900), QSize(160, 120));
    // Keeps 60 percent of the bytes. Header and preview lie at the front of the file and survive,
    // so the quick pass succeeds and only the full decode finds the damage.
    truncate(file, 0.6);
    const std::shared_ptr<ImageData> image = quickPass(file);
    ASSERT_TRUE(image) << "the quick pass reads only the header and the preview";
    ASSERT_TRUE(m_project->getAllGroup().contains(image));

    importer().resumeImport();
    // The removal is awaited through the project's own lookup, as it follows the decode and the
    // dialog.
    ASSERT_TRUE(waitUntil([&] { return !m_project->getImageData(image->getID()); }));
    EXPECT_FALSE(m_project->getAllGroup().contains(image));
    EXPECT_EQ(shownWithTitle(QStringLiteral("Image Is Corrupted!")), 1);
    EXPECT_TRUE(QFileInfo::exists(file));
    const auto shown = test::ScriptedUser::current().shown();
    const auto corrupt = std::find_if(shown.begin(), shown.end(), [](const auto &s) {
        return s.message.title == QStringLiteral("Image Is Corrupted!");
    });
    ASSERT_NE(corrupt, shown.end());
    // The dialog has to offer a way to stop as well as to go on, in this order.
    EXPECT_EQ(corrupt->buttons,
              (QStringList{QStringLiteral("Continue"), QStringLiteral("Stop Adding Images")}));
}

TEST_F(PassiveImageImporterTest, HostileOriginalsOfThisImportAreReportedAndRemovedWhileTheFilesStay)
{
    const QString camera = photo(QStringLiteral("whole.jpg"), QSize(1200, 900));
    const QByteArray whole = test::contentsOf(camera);
    // The title tells the two kinds of refusal apart: two originals are refused as too big and one
    // as corrupted, which gives the counts 2 and 1 at the end.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString title;
    } cases[] = {
        {"huge.jpg", test::hostileProgressiveJpeg(), QStringLiteral("Image Too Big!")},
        {"huge.tif", test::hostileLzwTiff(), QStringLiteral("Image Too Big!")},
        {"half.jpg", test::halfJpegWithEndMarker(whole), QStringLiteral("Image Is Corrupted!")},
    };
    importer().suspendImport();
    std::vector<std::shared_ptr<ImageData>> records;
    for (const auto &c : cases) {
        const QString file = writeFile(QStringLiteral("camera/") + QLatin1String(c.name), c.bytes);
        // Added as an import adds a record whose header it could read.
        auto image = std::make_shared<ImageData>(
            m_project->getProjectDir(), QLatin1String(c.name), file, 7, m_project.get());
        // The id comes before addImage, because the project finds its records by id and the checks
        // below look them up that way.
        image->setImageID(ImageData::generateImageID());
        m_project->addImage(image);
        importer().add(image, file, true);
        records.push_back(image);
    }
    importer().resumeImport();
    ASSERT_TRUE(waitForGenerator());
    // An idle generator does not yet mean that the records are gone, so their removal is waited
    // for separately.
    ASSERT_TRUE(waitUntil([&] {
        return std::none_of(records.begin(), records.end(), [this](const auto &image) {
            return m_project->getImageData(image->getID()) != nullptr;
        });
    }));

    const auto shown = test::ScriptedUser::current().shown();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathInHome(QStringLiteral("camera/") + QLatin1String(c.name));
        EXPECT_TRUE(QFileInfo::exists(path));
        const auto message = std::find_if(shown.begin(), shown.end(), [&path](const auto &s) {
            // Matched by path, not by title: two of the three messages have the same title, and
            // each has to name its own file.
            return s.message.text.contains(QFileInfo(path).absoluteFilePath());
        });
        ASSERT_NE(message, shown.end());
        EXPECT_EQ(message->message.title, c.title);
    }
    EXPECT_EQ(shownWithTitle(QStringLiteral("Image Too Big!")), 2);
    EXPECT_EQ(shownWithTitle(QStringLiteral("Image Is Corrupted!")), 1);
}

TEST_F(PassiveImageImporterTest,
       OriginalsTooSmallForTheirPicturesAreReportedCorruptAndRemovedWhileTheFilesStay)
{
    // These pictures stay below the size limit, so they must be reported as corrupted; the last
    // check makes sure that none is refused as too big.
    const std::vector<test::HostileImage> hostile = test::hostileImages(test::kHostileUnderLimitSize);
    std::vector<std::pair<QString, std::shared_ptr<ImageData>>> records;
    for (const test::HostileImage &image : hostile) {
        const QString file = writeFile(QStringLiteral("camera/") + QLatin1String(image.name), image.bytes);
        const std::shared_ptr<ImageData> record = quickPass(file);
        ASSERT_TRUE(record) << image.name << ": the quick pass reads only the header, which is sound";
        // The absolute path is kept with the record, since it is what the dialog's text names and
        // the record will have left the project by then.
        records.emplace_back(QFileInfo(file).absoluteFilePath(), record);
    }
    importer().resumeImport();
    ASSERT_TRUE(waitForGenerator());
    ASSERT_TRUE(waitUntil([&] {
        return std::none_of(records.begin(), records.end(), [this](const auto &record) {
            return m_project->getImageData(record.second->getID()) != nullptr;
        });
    }));

    const auto shown = test::ScriptedUser::current().shown();
    for (const auto &[path, record] : records) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(QFileInfo::exists(path));
        const auto message = std::find_if(
            shown.begin(), shown.end(), [&path](const auto &s) { return s.message.text.contains(path); });
        ASSERT_NE(message, shown.end());
        EXPECT_EQ(message->message.title, QStringLiteral("Image Is Corrupted!"));
    }
    EXPECT_EQ(shownWithTitle(QStringLiteral("Image Is Corrupted!")), int(hostile.size()));
    EXPECT_EQ(shownWithTitle(QStringLiteral("Image Too Big!")), 0);
}

TEST_F(PassiveImageImporterTest, ACameraSized24MegapixelJpegImportsWithItsProxies)
{
    // 6000 x 4000 is 24 million pixels. The proxy's height is 4000 x 200 / 6000 = 133.3, which is
    // cut to 133.
    const QString file = photo(QStringLiteral("IMG_0001.JPG"), QSize(6000, 4000));
    ASSERT_GT(QFileInfo(file).size(), 1000000) << "a camera's usual quality";
    const std::shared_ptr<ImageData> image = quickPass(file);
    ASSERT_TRUE(image);
    importer().resumeImport();
    ASSERT_TRUE(waitForGenerator());
    EXPECT_EQ(m_project->getImageData(image->getID()), image);
    EXPECT_EQ(jpegSize(lowResOf(*image)), QSize(200, 133));
    EXPECT_EQ(image->getHighResSize(), std::optional<QSize>(QSize(6000, 4000)));
    // No dialog at all: an ordinary large photo must not run into the limits meant for oversized
    // originals.
    EXPECT_TRUE(test::ScriptedUser::current().shown().empty());
}

TEST_F(PassiveImageImporterTest, ClosingWhileTheGeneratorWaitsForAnAnswerEndsItsWorker)
{
    const QString file = photo(QStringLiteral("cut.jpg"), QSize(1200, 900));
    truncate(file, 0.6);
    quickPass(file);
    bool closed = false;
    // The callback runs while the dialog is open, so the import is ended from inside the question
    // the generator is waiting on. Shutting down must not wait for that answer.
    test::ScriptedUser::current().setWhileShown([&](const UserDialogs::Message &message) {
        if (message.title == QStringLiteral("Image Is Corrupted!") && !closed) {
            // Set before the import is ended, so that a further dialog during the shutdown does
            // not end it a second time.
            closed = true;
            m_project->terminateImport();
        }
    });
    importer().resumeImport();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_FALSE(m_project->getRunningImageImporter());
}

TEST_F(PassiveImageImporterTest, ACorruptOriginalQueuedByTheProxyCheckKeepsItsRecord)
{
    const QString file = photo(QStringLiteral("old.jpg"), QSize(1200, 900));
    // Put into the project directly and not through an import. The proxy check then queues it as
    // an older record, whose damaged original is reported without the record being taken away.
    auto image = std::make_shared<ImageData>(
        m_project->getProjectDir(), QStringLiteral("old.jpg"), file, 7, m_project.get());
    image->setImageID(ImageData::generateImageID());
    m_project->addImage(image);
    // Cut only after the record was added, as when a file is damaged some time after its import.
    truncate(file, 0.5);

    m_project->checkForNonGeneratedProxys();
    ASSERT_TRUE(waitUntil([] { return shownWithTitle(QStringLiteral("Image Is Corrupted!")) == 1; }));
    ASSERT_TRUE(waitForGenerator());
    EXPECT_TRUE(m_project->getAllGroup().contains(image));
    EXPECT_TRUE(m_project->getImageData(image->getID()));
}

TEST_F(PassiveImageImporterTest, OpeningQueuesRecordsWithoutProxiesAndOffersToLookForLostOriginals)
{
    const QString folderName = QStringLiteral("02032021040507");
    const QString folder = writeProjectXml(folderName, projectAttributes("Check", "457", "42", "1.3", 1, 1));
    writeRecordFile(folderName, "2001", "here.jpg");
    writeRecordFile(folderName, "2002", "lost.jpg");
    // The fixture's records name /photos/<name>; the first one's original exists elsewhere.
    const QString here = photo(QStringLiteral("here.jpg"));
    const QString recordFile = folder + QStringLiteral("/ImageData/2001.xml");
    // writeFile takes a path relative to the home while fileBytes reads the absolute one; both
    // mean the same record file. The path is replaced before the opening, which reads the records.
    writeFile(QStringLiteral("Orvella/Projects/") + folderName + QStringLiteral("/ImageData/2001.xml"),
              fileBytes(recordFile).replace("/photos/here.jpg", here.toUtf8()));
    writeOrderFile(folderName, 1, "Order1");
    makeLabCurrent(makeLab(QStringLiteral("42")));
    // Scripted before the project is opened, because the opening itself leads to the question
    // about lost originals.
    test::ScriptedUser::current().answer(QStringLiteral("originals cannot be found"), {1, false, QString()});

    ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
    ASSERT_TRUE(opened) << opened.message.toStdString();
    // The proxy of 2001 shows that a lost original does not keep the others from being processed.
    ASSERT_TRUE(
        waitUntil([&] { return QFileInfo::exists(DataHome::getLowResDir(folder) + "/2001"); }));
    EXPECT_EQ(shownWithTitle(QStringLiteral("Select an Option")), 1);
    EXPECT_FALSE(QFileInfo::exists(DataHome::getLowResDir(folder) + "/2002"));
    EXPECT_TRUE(opened.project->getImageData(QStringLiteral("2002"))) << "a lost original keeps its record";
    opened.project->terminateImport();
}

TEST_F(PassiveImageImporterTest, OpeningMakesAgainTheProxiesAPowerCutLeftTorn)
{
    const QString folderName = QStringLiteral("02032021040508");
    const QString folder = writeProjectXml(folderName, projectAttributes("Torn", "458", "42", "1.3", 1, 1));
    const QString here = photo(QStringLiteral("torn.jpg"), QSize(400, 300));
    // The first thumbnail is empty, the second stops after ten bytes, and the third record is the
    // control with whole files. The length is given for the second because its bytes contain a
    // zero, which would end a plain C string.
    const struct
    {
        const char *id;
        QByteArray thumbnail; // what the thumbnail file holds; the low-resolution one is whole
    } cases[] = {{"3001", QByteArray()}, {"3002", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)}, {"3003", {}}};
    // The original's own bytes serve as whole proxies. They are 400x300, so a thumbnail of 60x45
    // further down can only have been made anew.
    const QByteArray whole = [&] {
        QFile in(here);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    for (const auto &c : cases) {
        writeRecordFile(folderName, c.id, "torn.jpg");
        const QString recordFile = folder + QStringLiteral("/ImageData/") + QLatin1String(c.id) + QStringLiteral(".xml");
        writeFile(QStringLiteral("Orvella/Projects/") + folderName + QStringLiteral("/ImageData/") + QLatin1String(c.id)
                      + QStringLiteral(".xml"),
                  fileBytes(recordFile).replace("/photos/torn.jpg", here.toUtf8()));
        // Made a QByteArray so that the text is compared; two plain C strings would compare their
        // addresses.
        const bool torn = QByteArray(c.id) != "3003";
        writeFile(QStringLiteral("Orvella/Projects/") + folderName + QStringLiteral("/thumbs/") + QLatin1String(c.id),
                  torn ? c.thumbnail : whole);
        writeFile(QStringLiteral("Orvella/Projects/") + folderName + QStringLiteral("/lowres/") + QLatin1String(c.id),
                  whole);
    }
    writeOrderFile(folderName, 1, "Order1");
    makeLabCurrent(makeLab(QStringLiteral("42")));
    // Taken before the opening, to show later that the whole proxy was not written again.
    const QDateTime untouched = QFileInfo(DataHome::getLowResDir(folder) + "/3003").lastModified();

    ImageProject::OpenResult opened = ImageProject::getProject(folder, nullptr);
    ASSERT_TRUE(opened) << opened.message.toStdString();
    // The empty thumbnail and the one cut short are made again from the original.
    for (const char *id : {"3001", "3002"}) {
        const QString thumbnail = DataHome::getThumbsDir(folder) + QLatin1Char('/') + QLatin1String(id);
        // Waits until the file can be read as an image; that it exists proves nothing, since the
        // torn one is there from the start.
        EXPECT_TRUE(waitUntil([&] { return ImageUtils::getImage(thumbnail).ok(); })) << id;
        EXPECT_EQ(jpegSize(thumbnail), QSize(60, 45)) << id;
    }
    ASSERT_TRUE(waitUntil([&] {
        // Asks the opened project's generator. waitForGenerator would look at the fixture's own
        // project.
        const PassiveImageImporter *running = opened.project->getRunningImageImporter();
        return !running || (running->isEmpty() && !running->isLoading());
    }));
    EXPECT_EQ(QFileInfo(DataHome::getLowResDir(folder) + "/3003").lastModified(), untouched)
        << "whole proxies are left as they are";
    opened.project->terminateImport();
}

TEST_F(PassiveImageImporterTest, WithoutWindowsTheLocateQuestionEndsTheSearchForLostOriginals)
{
    // The folder camera/gone is never created, so neither original exists and both records count
    // as lost.
    std::vector<std::shared_ptr<ImageData>> lost;
    for (const char *name : {"gone1.jpg", "gone2.jpg"}) {
        auto image = std::make_shared<ImageData>(m_project->getProjectDir(),
                                                 QLatin1String(name),
                                                 pathInHome(QStringLiteral("camera/gone/") + QLatin1String(name)),
                                                 3,
                                                 m_project.get());
        image->setImageID(ImageData::generateImageID());
        m_project->addImage(image);
        lost.push_back(image);
    }
    test::ScriptedUser::current().answer(QStringLiteral("originals cannot be found"), {0, false, QString()});
    EXPECT_TRUE(m_project->attemptFindLostImages(lost).empty());
    // One question for both records, not one for each.
    EXPECT_EQ(shownWithTitle(QStringLiteral("Select an Option")), 1);
    // The search found nothing, so the record keeps the path it had.
    EXPECT_EQ(lost.front()->getOriginalFile(), pathInHome(QStringLiteral("camera/gone/gone1.jpg")));
}

TEST_F(PassiveImageImporterTest, ProcessingAQueuedRecordAtOnceLeavesNothingForTheWorker)
{
    const std::shared_ptr<ImageData> image = quickPass(photo(QStringLiteral("now.jpg")));
    // Processes the record on the calling thread while the generator is still suspended, so the
    // proxy cannot be the worker's.
    EXPECT_TRUE(m_project->loadImageNow(*image));
    EXPECT_TRUE(QFileInfo::exists(lowResOf(*image)));
    EXPECT_FALSE(importer().contains(*image));
    // Loading again reports the record as loaded and does no new work; a second pass would show as
    // a second crop mask.
    EXPECT_EQ(importer().load(*image), PassiveImageImporter::LOADED);
    EXPECT_EQ(image->getCropSets().size(), 1) << "processed once only";
}

TEST_F(PassiveImageImporterTest, ResumeOffersCountTheQueueAndNoKeepsItWaiting)
{
    // Singular and plural. The line break belongs to the expected text, so "1 images" would not
    // pass for "1 image".
    const struct
    {
        int images;
        QString counted;
    } cases[] = {{1, QStringLiteral("You currently have 1 image\n")},
                 {2, QStringLiteral("You currently have 2 images\n")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.images);
        importer().suspendImport();
        for (int i = 0; i < c.images; ++i)
            quickPass(photo(QStringLiteral("r%1-%2.jpg").arg(c.images).arg(i)));
        ASSERT_TRUE(importer().isSuspended());
        test::ScriptedUser::current().answer(QStringLiteral("Resume import?"), {1, false, QString()});
        // The answer 1 is No: the call returns false, the generator stays suspended and no record
        // leaves the queue.
        EXPECT_FALSE(importer().attemptResumeImport());
        const auto shown = test::ScriptedUser::current().shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(shown.back().message.text.startsWith(c.counted))
            << shown.back().message.text.toStdString();
        EXPECT_TRUE(importer().isSuspended());
        EXPECT_EQ(importer().size(), c.images);

        // A new scripted user, so that the No from above does not answer the same question again.
        test::ScriptedUser::install();
        test::ScriptedUser::current().answer(QStringLiteral("Resume import?"), {0, false, QString()});
        test::ScriptedUser::current().answer(QStringLiteral("Add more images?"), {1, false, QString()});
        EXPECT_TRUE(importer().attemptResumeImport()) << "No to adding more closes the dialog";
        // Empties the queue before the next round, which would otherwise count 3 images and not 2.
        EXPECT_TRUE(waitForGenerator());
        test::ScriptedUser::install();
    }
}

TEST_F(PassiveImageImporterTest, AnOriginalFoundAgainWhenTheQueueRanEmptyIsRelinkedAndProcessed)
{
    const QString file = photo(QStringLiteral("moved.jpg"));
    const std::shared_ptr<ImageData> image = quickPass(file);
    const QString away = pathInHome(QStringLiteral("away.jpg"));
    // Moved away after the quick pass, so the record exists but the generator finds no original
    // when it gets to it.
    ASSERT_TRUE(QFile::rename(file, away));
    // The photographer puts the file back while the question is open, then answers Yes.
    test::ScriptedUser::current().setWhileShown([&](const UserDialogs::Message &message) {
        if (message.text.contains(QStringLiteral("originals cannot be found")))
            QFile::rename(away, file);
    });
    importer().resumeImport();
    // The proxy can only appear if the record was queued again after the question, since the first
    // attempt had no file to read.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(lowResOf(*image)); }));
    EXPECT_EQ(image->getOriginalFile(), file);
    EXPECT_TRUE(m_project->getAllGroup().contains(image));
}

TEST_F(PassiveImageImporterTest, TerminatingStopsTheWorkerAndKeepsTheQueueForTheNextOpening)
{
    const std::shared_ptr<ImageData> image = quickPass(photo(QStringLiteral("t.jpg")));
    m_project->terminateImport();
    EXPECT_FALSE(m_project->getRunningImageImporter());
    // The generator was still suspended when it was ended: ending it must not build what is left
    // in the queue.
    EXPECT_FALSE(QFileInfo::exists(lowResOf(*image)));
    EXPECT_EQ(shownWithTitle(QStringLiteral("Import Not Complete")), 0)
        << "a project of version 1.3 is not warned";

    // A second project on the same folder, opened as version 1.2 to get the warning that a 1.3
    // project does not give.
    ImageProject legacy(m_project->getProjectDir(), 1.2);
    auto old = std::make_shared<ImageData>(
        legacy.getProjectDir(), QStringLiteral("t.jpg"), image->getOriginalFile(), 1, &legacy);
    // Suspended so that the record is still queued when the import is ended; with an empty queue
    // there would be nothing incomplete to warn about.
    legacy.getImageImporter()->suspendImport();
    legacy.getImageImporter()->add(old, old->getOriginalFile());
    legacy.terminateImport();
    EXPECT_TRUE(waitUntil([] { return shownWithTitle(QStringLiteral("Import Not Complete")) == 1; }));
}

} // namespace
} // namespace orvella
