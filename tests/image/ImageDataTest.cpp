/*
 * Exercises image records end to end. Tests build ImageData objects in a project folder below the
 * home path that TempHomeTest provides, let them write their XML, and read it back through
 * ImageRecordFile to compare. The project file version picks the file naming: at 1.3 the image id
 * names the files, below that the image name does, so tests that care set the version before
 * building a record. Hand-written XML stands in where a record would not write such content
 * itself, such as bad numbers, missing ids or whitespace variants. The fixture owns the project,
 * and records hold a plain pointer to it.
 */
#include "image/ImageData.h"

#include "base/AppState.h"
#include "project/ImageProject.h"
#include "image/CropSet.h"
#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"
#include "base/XmlUtils.h"

#include "image/ImageFileNames.h"
#include "image/ImageRecordFile.h"
#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/RecordEvents.h"
#include "support/RecordExif.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <QDir>
#include <QFile>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace orvella {
namespace {

// GoogleTest builds a new fixture object for each test, so a version set on m_project or a project
// closed by one test does not carry over into the next.
class ImageDataTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_folder = pathInHome(QStringLiteral("Orvella/Projects/01022024101010"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with
        // m_project still null because the folder could not be made.
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_project = std::make_unique<ImageProject>(m_folder);
    }

    // Builds a record whose original file is the name below /photos/. The project is passed as a
    // bare pointer, so the fixture keeps ownership, and a test that resets m_project does so under
    // a living record.
    std::unique_ptr<ImageData> makeRecord(const QString &name = QStringLiteral("IMG_0001.JPG"))
    {
        auto record = std::make_unique<ImageData>(m_folder, name, QStringLiteral("/photos/") + name,
                                                  1700000000000, m_project.get());
        // The fixed id makes the data file predictable: at version 1.3 it is
        // ImageData/31700000000123.xml. Two records from this helper therefore share one file
        // there unless the test gives one of them another id.
        record->setImageID(QStringLiteral("31700000000123"));
        return record;
    }

    // Parses a record file and returns null after noting a failed expectation, so callers assert
    // on the pointer before using it. The checks are EXPECT because GoogleTest's fatal assertions
    // work only in functions that return void.
    std::unique_ptr<ImageData> readBack(const QString &file)
    {
        // pugixml nodes are handles into their document, so the document has to stay in scope
        // until fromXml has returned.
        IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file);
        EXPECT_TRUE(document.ok()) << document.errorMessage().toStdString();
        if (!document)
            return nullptr;
        IoResult<std::unique_ptr<ImageData>> record
            = ImageRecordFile::fromXml(m_folder, document.value()->document_element(), m_project.get());
        EXPECT_TRUE(record.ok()) << record.errorMessage().toStdString();
        // Moving the result first lets value() give up the unique_ptr, which cannot be copied.
        return record ? std::move(record).value() : nullptr;
    }

    // Returns the raw bytes so that tests can compare files exactly. If the file cannot be opened
    // the expectation fails and the result is empty.
    static QByteArray readAll(const QString &file)
    {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
        return in.readAll();
    }

    QString m_folder;
    // Declared after m_folder and so destroyed before it. Tests replace it to open the folder
    // under another version, or reset it to act out a closed project.
    std::unique_ptr<ImageProject> m_project;
};

// Fills a record, inspects the XML it wrote, then compares the record read back field by field. No
// save is called here, so the file has to come from the calls that fill the record.
TEST_F(ImageDataTest, RecordFileHoldsEveryFieldInOrderAndReadsBackEqual)
{
    std::unique_ptr<ImageData> record = makeRecord();
    record->setHighResSize(QSize(4000, 6000));
    record->setHighResOriginalSize(QSize(6000, 4000));
    // The Make value holds the control character 1, which XML 1.0 does not allow, and is expected
    // back as "Camera". The literal is split because a hex escape takes as many hex digits as
    // follow: unsplit, the "e" of "era" would become part of the escape.
    test::giveExif(*record,
                   {{QStringLiteral("DateTimeOriginal"), QStringLiteral("2024:01:02 10:10:10")},
                    {QStringLiteral("Make"),
                     QStringLiteral("Cam\x01"
                                    "era")}});
    // The two masks differ in every constructor argument, and only the first is given an image
    // size id, so both the set and the unset case go through the file.
    auto first = std::make_shared<CropSet>(11, std::make_shared<QRectF>(0.1, 0.2, 0.5, 0.25), 2, 1, 0.05, 3);
    first->setImageSizeID(QStringLiteral("P57"));
    auto second = std::make_shared<CropSet>(12, std::make_shared<QRectF>(0, 0, 1, 1), 1, 5, 0, -1);
    record->addCropSet(first);
    record->addCropSet(second);
    record->addEvent(QStringLiteral("size"), QStringLiteral("4000 6000"));
    // Five turns of 90 make 450 degrees, which getImageRotation reports as 90, while the event
    // list keeps all five entries. The degrees and the number of events are thus separate things
    // to preserve.
    for (int i = 0; i < 5; ++i)
        record->addEvent(QStringLiteral("rotate"), QStringLiteral("90"));
    EXPECT_DOUBLE_EQ(record->getImageRotation(), 90.0);

    const QString file = m_folder + QStringLiteral("/ImageData/31700000000123.xml");
    EXPECT_EQ(record->getDataFile(), file);
    ASSERT_TRUE(QFile::exists(file));
    // An independent parser judges the file because pugixml accepts some documents that are not
    // well-formed. With --noout the tool prints no tree, and exit code 0 means that it could parse
    // the file.
    const test::OutsideToolRun lint = test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();

    IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file);
    ASSERT_TRUE(document.ok());
    const pugi::xml_node root = document.value()->document_element();
    EXPECT_STREQ(root.name(), "image-data");
    std::vector<std::string> names;
    for (const pugi::xml_node &child : root.children()) {
        // Text nodes between the elements, such as line breaks, must not count towards the element
        // order.
        if (child.type() == pugi::node_element)
            names.emplace_back(child.name());
    }
    // The whole list is compared, so an extra, missing or moved element fails here, and a new
    // element in the record format has to be added at its place.
    EXPECT_EQ(names, (std::vector<std::string>{"trash", "image-name", "image-id", "image-original-file",
                                               "image-import-id", "size", "orig-size", "crop-sets", "events",
                                               "exif-data"}));
    int rotateEvents = 0;
    for (const pugi::xml_node &event : root.child("events").children("event"))
        rotateEvents += std::string(event.text().get()) == "rotate 90";
    EXPECT_EQ(rotateEvents, 5);
    // child() returns the first match, so this also shows that events are written in the order
    // they were added: the size event came before the rotations.
    EXPECT_STREQ(root.child("events").child("event").text().get(), "size 4000 6000");

    const std::unique_ptr<ImageData> back = readBack(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getName(), record->getName());
    EXPECT_EQ(back->getID(), record->getID());
    EXPECT_EQ(back->getOriginalFile(), record->getOriginalFile());
    EXPECT_EQ(back->getImportInstanceTimeStamp(), 1700000000000);
    EXPECT_FALSE(back->isTrash());
    EXPECT_EQ(back->getHighResSize(), record->getHighResSize());
    EXPECT_EQ(back->getHighResOriginalSize(), record->getHighResOriginalSize());
    EXPECT_EQ(test::rotationCount(*back), 5);
    EXPECT_EQ(test::sizeEvent(*back), QLatin1String("size 4000 6000"));
    EXPECT_EQ(back->getEvents(), record->getEvents());
    EXPECT_EQ(back->getExifData(), record->getExifData());
    EXPECT_EQ(back->getExif(QStringLiteral("Make")), QLatin1String("Camera"));
    // A tag that is not there reads as an empty string. Qt treats a null and an empty string as
    // equal here, so the check does not tell the two apart.
    EXPECT_EQ(back->getExif(QStringLiteral("Absent")), QLatin1String(""));
    ASSERT_EQ(back->getCropSets().size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CropSet &expected = *record->getCropSets()[i];
        const CropSet &actual = *back->getCropSets()[i];
        // The lists hold shared pointers to different objects, so the masks are compared by their
        // saved text and not by pointer.
        EXPECT_EQ(actual.toSaveToken(), expected.toSaveToken());
    }
    // Shared pointers compare by address: the lookup by id must hand out the very mask in the
    // list, not a copy of it.
    EXPECT_EQ(back->getCropSet(11), back->getCropSets()[0]);
    EXPECT_TRUE(back->isUsedInComposite());
}

// One crop mask that cannot be read must not cost the user the rest of the record. It is left out
// of the list, reported on standard output, and its element is carried along so that the next save
// writes it again.
TEST_F(ImageDataTest, UnreadableCropMaskIsSkippedAndWrittenBackUnchanged)
{
    // The x position holds a word where a number belongs, and the remaining fields are missing.
    const QByteArray bad = "<crop-set><crop-set-id>7</crop-set-id><crop-set-x0>left</crop-set-x0></crop-set>";
    // The file name repeats the image-id inside the file, so the later saveData rewrites this same
    // file and not a second one.
    const QString file = m_folder + QStringLiteral("/ImageData/5abc.xml");
    // The unreadable mask stands before the good one, so reading has to go on after the failure.
    // The rotate events use a tab with a space and a double space as separators; the count of -2
    // below needs both to be understood.
    writeFile(QDir(homePath()).relativeFilePath(file),
              "<?xml version=\"1.0\"?><image-data><trash>false</trash><image-name>a.jpg</image-name>"
              "<image-id>5abc</image-id><image-original-file>/a.jpg</image-original-file>"
              "<image-import-id>1</image-import-id><size>30 20</size><orig-size/>"
              "<crop-sets>" + bad +
              "<crop-set><crop-set-id>8</crop-set-id><crop-set-x0>0.0</crop-set-x0><crop-set-y0>0.0</crop-set-y0>"
              "<crop-set-width>1.0</crop-set-width><crop-set-height>1.0</crop-set-height>"
              "<crop-set-rotation>0.0</crop-set-rotation><crop-set-type>1</crop-set-type>"
              "<crop-set-parent>1</crop-set-parent><order-number>-1</order-number>"
              "<crop-set-image-size-id>null</crop-set-image-size-id></crop-set></crop-sets>"
              "<events><event>rotate\t -90</event><event>rotate  -90</event></events><exif-data/></image-data>");

    // The warning goes to standard output, so the capture has to start before the read.
    // GetCapturedStdout ends it again.
    testing::internal::CaptureStdout();
    const std::unique_ptr<ImageData> record = readBack(file);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "CANNOT READ CROPSET FROM IMAGEDATA XML FILE! BAD cSET VALUE!"),
              std::string::npos);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->getCropSets().size(), 1);
    EXPECT_EQ(record->getCropSets()[0]->getId(), 8);
    EXPECT_EQ(test::rotationCount(*record), -2);
    EXPECT_FALSE(record->getHighResOriginalSize().has_value());

    ASSERT_TRUE(record->saveData().ok());
    const QByteArray saved = readAll(file);
    // After saving, the kept element follows the readable masks, although it came first in the
    // input. indexOf gives -1 for a missing text, so requiring the good mask above 0 and the kept
    // one beyond it also proves that both are present.
    const qsizetype good = saved.indexOf("<crop-set-id>8</crop-set-id>");
    const qsizetype kept = saved.indexOf("<crop-set-x0>left</crop-set-x0>");
    EXPECT_GT(good, 0);
    EXPECT_GT(kept, good) << saved.constData();
    const std::unique_ptr<ImageData> again = readBack(file);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getCropSets().size(), 1);
    again->saveData();
    // A second read and save must give the same bytes: the kept element is neither lost, doubled
    // nor moved again.
    EXPECT_EQ(readAll(file), saved);
}

// Separates a size that is not known, which is written as an empty element and reads back as no
// value, from a size that cannot be parsed, which fails the whole read. A bad size is treated more
// strictly than a bad crop mask, which is merely skipped.
TEST_F(ImageDataTest, UnknownSizeIsAnEmptyElementAndABadSizeFails)
{
    std::unique_ptr<ImageData> record = makeRecord();
    // The argument marks the record as trash, which the isTrash check below confirms after reading
    // back.
    ASSERT_TRUE(record->saveData(true).ok());
    const QString file = record->getDataFile();
    // Both spellings mean the same empty element in XML, so the test does not depend on how the
    // writer formats it.
    EXPECT_TRUE(readAll(file).contains("<size></size>") || readAll(file).contains("<size />"));
    const std::unique_ptr<ImageData> back = readBack(file);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->getHighResSize().has_value());
    EXPECT_TRUE(back->isTrash());

    pugi::xml_document document;
    document.load_string("<image-data><image-import-id>1</image-import-id><size>wide high</size></image-data>");
    EXPECT_FALSE(ImageRecordFile::fromXml(m_folder, document.document_element(), m_project.get()).ok());
}

TEST_F(ImageDataTest, NamesAndIdentifiers)
{
    // At 1.3 the image id is both identifier and file name. Below that the image name is the
    // identifier, and for file names its last dot becomes an underscore: "a.b.jpg" gives
    // "a.b_jpg". The name without extension is cut at the last dot as well, giving "a.b". A name
    // without a dot stays as it is in all three forms.
    const struct
    {
        const char *name;
        double version;
        const char *id;
        const char *saving;
        const char *noExt;
    } cases[] = {
        {"a.b.jpg", 1.3, "31700000000123", "31700000000123", "a.b"},
        {"a.b.jpg", 1.2, "a.b.jpg", "a.b_jpg", "a.b"},
        {"plain", 1.0, "plain", "plain", "plain"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_project->setProjectFileVersion(c.version);
        const std::unique_ptr<ImageData> record = makeRecord(QLatin1String(c.name));
        EXPECT_EQ(record->getID(), QLatin1String(c.id));
        EXPECT_EQ(record->getImageNameForSavingFiles(), QLatin1String(c.saving));
        EXPECT_EQ(record->getImageNameNoExt(), QLatin1String(c.noExt));
    }
    m_project->setProjectFileVersion(1.3);
    const std::unique_ptr<ImageData> record = makeRecord(QStringLiteral("a\\b/c:d*e?f<g>h|i~j\"k.jpg"));
    // Each of the ten special characters becomes one hyphen, so the length stays the same, as the
    // next line checks.
    EXPECT_EQ(record->getImageNameNoSpeicalChars(), QLatin1String("a-b-c-d-e-f-g-h-i-j-k.jpg"));
    EXPECT_EQ(record->getImageNameNoSpeicalChars().size(), record->getName().size());
    // The original path is /photos/ plus the name, and the name itself contains a slash. The file
    // name therefore starts after that inner slash, which is what cutting the first four
    // characters of the name gives. The backslash does not count as a separator here.
    EXPECT_EQ(record->getOriginalFileName(), QLatin1String("a\\b/c:d*e?f<g>h|i~j\"k.jpg").mid(4));

    const QString firstId = ImageData::generateImageID();
    // Two ids requested in immediate succession must differ, although a millisecond clock may not
    // have moved between the calls.
    EXPECT_NE(ImageData::generateImageID(), firstId);
}

// Views and workers keep records after the project has closed (a light table's loader, an undo
// step): such a record keeps answering from what it holds and hands out no closed project.
TEST_F(ImageDataTest, ARecordThatOutlivesItsProjectKeepsItsNamesAndReachesNoProject)
{
    // Both naming schemes are tried, since at 1.2 the names come from the image name and at 1.3
    // from the id.
    for (const double version : {1.2, 1.3}) {
        SCOPED_TRACE(version);
        m_project = std::make_unique<ImageProject>(m_folder, version);
        const std::unique_ptr<ImageData> record = makeRecord(QStringLiteral("a.b.jpg"));
        // The id and thumb path are taken while the project is open, as the values to compare with
        // once it is gone.
        const QString id = record->getID();
        const QString thumb = record->getThumbFile();
        ASSERT_EQ(record->getProject(), m_project.get());
        // Destroys the project under the living record. The record has to notice this and answer
        // null, not hand out its old pointer.
        m_project.reset();
        EXPECT_EQ(record->getProject(), nullptr);
        // The naming scheme depends on the version, so the record has to remember the version
        // itself to keep giving the same paths.
        EXPECT_EQ(ImageFileNames(*record).projectFileVersion(), version);
        EXPECT_EQ(record->getID(), id);
        EXPECT_EQ(record->getThumbFile(), thumb);
        EXPECT_FALSE(record->loadLowResImage()) << "no generator of a closed project is reached";
    }
}

// An identifier becomes part of a path, so one that contains a separator, is a dot entry, or is
// empty or null names no file. Such a record answers with null paths, its saves report failure,
// and nothing appears on disk. The table tries this through the id at 1.3 and through the name at
// 1.2.
TEST_F(ImageDataTest, ARecordWhoseIdentifierIsNoFileNameHasNoFilesAndWritesNothing)
{
    const QString outsideFile = homePath() + QStringLiteral("/outside.x");
    const struct
    {
        double version; // below 1.3 the name is the identifier
        QString name;
        QString id;
    } cases[] = {
        {1.3, "a.jpg", "../../outside.x"},
        {1.3, "a.jpg", outsideFile},
        {1.3, "a.jpg", ".."},
        {1.3, "a.jpg", "."},
        {1.3, "a.jpg", "sub/outside.x"},
        {1.3, "a.jpg", "sub\\outside.x"},
        {1.3, "a.jpg", ""},
        {1.3, "a.jpg", QString()},
        {1.2, "../../outside.jpg", "1"},
        {1.2, "..", "1"},
        {1.2, outsideFile, "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " id " + c.id.toStdString());
        m_project->setProjectFileVersion(c.version);
        const std::unique_ptr<ImageData> record = makeRecord(c.name);
        record->setImageID(c.id);
        record->setHighResSize(QSize(30, 20));
        record->setHighResOriginalSize(QSize(20, 30));
        // Taken after the setters, so a difference found later comes from the save calls below.
        const std::map<std::string, std::string> before = test::listingOutside(homePath(), m_folder);

        EXPECT_FALSE(ImageFileNames(*record).hasFileNames());
        // The check is for a null string, which is stricter than empty: null is the answer for
        // "there is no such file".
        EXPECT_TRUE(record->getDataFile().isNull());
        EXPECT_TRUE(record->getThumbFile().isNull());
        EXPECT_TRUE(record->getLowResImageFile().isNull());
        EXPECT_TRUE(record->getFilesToDelete().isEmpty());
        for (const QString &side : {ImageFileNames(*record).highResSizeFile(),
                                    ImageFileNames(*record).highResOriginalSizeFile(),
                                    ImageFileNames(*record).eventFile(),
                                    record->getCropSetFile(),
                                    record->getCropSetSaveFile()})
            EXPECT_TRUE(side.isNull()) << side.toStdString();

        test::LogCapture log;
        EXPECT_FALSE(record->saveData().ok());
        // No result is checked for these four calls, so the unchanged listing below is what shows
        // that they wrote nothing outside the project.
        record->addEvent(QStringLiteral("rotate"), QStringLiteral("90"));
        record->clearEvents();
        record->saveHighResSize();
        record->saveHighResOriginalSize();
        EXPECT_FALSE(record->saveCropSets().ok());
        EXPECT_NE(log.text().find("IS NOT SAFE"), std::string::npos);
        EXPECT_EQ(test::listingOutside(homePath(), m_folder), before);
        // The listing leaves out the project folder, so the folder for record files needs a check
        // of its own.
        EXPECT_TRUE(QDir(m_folder + QStringLiteral("/ImageData")).isEmpty());
    }

    // A legacy name that is a file name while the part before its extension is not: the record
    // file is written, the side files made of that part are not.
    m_project->setProjectFileVersion(1.2);
    // The last dot of "...jpg" splits it into ".." and "jpg". With the underscore the record file
    // is named ".._jpg.xml", a valid file name, but the part before the extension is "..", from
    // which no side file name can be made.
    const std::unique_ptr<ImageData> record = makeRecord(QStringLiteral("...jpg"));
    record->setHighResSize(QSize(30, 20));
    EXPECT_TRUE(ImageFileNames(*record).hasFileNames());
    EXPECT_TRUE(ImageFileNames(*record).eventFile().isNull());
    EXPECT_TRUE(ImageFileNames(*record).highResSizeFile().isNull());
    const std::map<std::string, std::string> before = test::listingOutside(homePath(), m_folder);
    EXPECT_TRUE(record->saveData().ok());
    record->addEvent(QStringLiteral("rotate"), QStringLiteral("90"));
    record->saveHighResSize();
    EXPECT_EQ(test::listingOutside(homePath(), m_folder), before);
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/ImageData/.._jpg.xml")));
}

// Runs saveCropSets for both storage layouts, once with a writable place and once with a blocked
// one, and requires the returned status to match what really reached the disk.
TEST_F(ImageDataTest, SavingTheCropMasksAnswersWhetherTheyWereWritten)
{
    // A plain file where the folder belongs keeps even a privileged user from writing there.
    const struct
    {
        const char *label;
        double version;
        bool blocked;
    } cases[] = {
        {"record file", 1.3, false},
        {"record file, folder blocked", 1.3, true},
        {"legacy file", 1.2, false},
        {"legacy file, folder blocked", 1.2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        m_project->setProjectFileVersion(c.version);
        // Below 1.3 crop masks have a text file of their own in the crop-set folder; at 1.3 they
        // are part of the record file in ImageData.
        const bool legacy = c.version < 1.3;
        const QString folder
            = m_folder + (legacy ? QStringLiteral("/crop-set") : QStringLiteral("/ImageData"));
        // Clears a folder or a plain file at this path. removeRecursively also succeeds when there
        // is no such folder, and it leaves a plain file alone, which is why QFile::remove follows.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        QFile::remove(folder);
        if (c.blocked) {
            QFile blocker(folder);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        const std::unique_ptr<ImageData> record = makeRecord();
        auto crop
            = std::make_shared<CropSet>(21, std::make_shared<QRectF>(0.1, 0.2, 0.5, 0.25), 2, 1, 0.0, 1);
        record->addCropSet(crop, false);

        test::LogCapture log;
        const IoStatus saved = record->saveCropSets();
        EXPECT_EQ(saved.ok(), !c.blocked) << saved.errorMessage().toStdString();
        if (c.blocked) {
            EXPECT_FALSE(saved.errorMessage().isEmpty());
            EXPECT_NE(log.text().find("COULD NOT"), std::string::npos);
            // The clearing above covers just the folder of the current case. Without this removal,
            // ImageData would remain a plain file during the legacy cases that follow.
            QFile::remove(folder);
        } else if (legacy) {
            // The legacy file holds one save token per line, with a line feed after the last one
            // too.
            EXPECT_EQ(readAll(record->getCropSetSaveFile()),
                      (crop->toSaveToken() + QLatin1Char('\n')).toUtf8());
        } else {
            const std::unique_ptr<ImageData> back = readBack(record->getDataFile());
            ASSERT_NE(back, nullptr);
            ASSERT_EQ(back->getCropSets().size(), 1);
            EXPECT_EQ(back->getCropSets().first()->getId(), 21);
        }
    }
}

TEST_F(ImageDataTest, RotationCountsAndDefaultCropTypes)
{
    // The reported angle is the sum of the turns without full circles, with its sign kept: 5 turns
    // are 450 degrees and give 90, -6 turns are -540 and give -180, and 4 turns give 0. The events
    // themselves are not merged, so their number stays equal to the number of turns.
    const struct
    {
        int turns;
        double degrees;
    } turns[] = {{5, 90}, {-6, -180}, {4, 0}, {-1, -90}};
    for (const auto &c : turns) {
        SCOPED_TRACE(c.turns);
        std::unique_ptr<ImageData> record = makeRecord();
        for (int i = 0; i < std::abs(c.turns); ++i)
            record->addEvent(QStringLiteral("rotate"), c.turns > 0 ? QStringLiteral("90") : QStringLiteral("-90"));
        EXPECT_DOUBLE_EQ(record->getImageRotation(), c.degrees);
        EXPECT_EQ(record->getEvents().size(), std::abs(c.turns));
    }

    // The cases sit close to the limits of width divided by height: 0.95 (950 by 1000) still gives
    // type 2 while 1000 by 1050, about 0.952, gives 3; 1.049 gives 3 and 1.05 gives 1.
    const struct
    {
        QSize size;
        int type;
    } types[] = {{{1000, 1100}, 2}, {{950, 1000}, 2}, {{1000, 1000}, 3}, {{1000, 1050}, 3},
                 {{1049, 1000}, 3}, {{1050, 1000}, 1}, {{3000, 2000}, 1}};
    for (const auto &c : types) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        EXPECT_EQ(ImageData::getDefaultCropType(c.size), c.type);
    }
}

TEST_F(ImageDataTest, DefaultCropMaskFollowsTheSettingAndIsSaved)
{
    std::unique_ptr<ImageData> record = makeRecord();
    record->setHighResSize(QSize(3000, 2000));
    // Asking for the first mask of a record that has none creates a default one, adds it to the
    // list and writes the record file, so this getter has side effects.
    const std::shared_ptr<CropSet> first = record->getFirstCropSet();
    ASSERT_TRUE(first);
    EXPECT_EQ(record->getCropSets().size(), 1);
    EXPECT_EQ(first->getCropType(), CropSet::CROP_HORIZONTAL);
    EXPECT_DOUBLE_EQ(first->getWidth(), 1.0);
    EXPECT_DOUBLE_EQ(first->getHeight(), 1.0);
    EXPECT_TRUE(readAll(record->getDataFile()).contains("<crop-set-id>"));

    // The aspect ratio 1.25 differs from the image's own 3000 / 2000 = 1.5, so a mask over the
    // full frame would not pass.
    ImagePreferences::setDefaultCropSetAR(1.25);
    const std::shared_ptr<CropSet> fitted = record->createDefaultCropSet();
    EXPECT_NEAR(fitted->getCropSetAspectRatio(QSize(3000, 2000)), 1.25, 1e-9);
    // createDefaultCropSet just returns the mask. The list still holds the one that
    // getFirstCropSet added.
    EXPECT_EQ(record->getCropSets().size(), 1);

    record->removeAllCropSets();
    EXPECT_TRUE(record->getCropSets().isEmpty());
    EXPECT_FALSE(record->getCropSet(first->getId()));
}

// Composite templates describe an image with element names of their own. The same fromXml reads
// that form as well as the plain record form, so a change to it affects both.
TEST_F(ImageDataTest, TemplateFormReadsBack)
{
    std::unique_ptr<ImageData> record = makeRecord();
    record->setHighResSize(QSize(2000, 3000));
    record->setHighResOriginalSize(QSize(3000, 2000));
    record->addEvent(QStringLiteral("rotate"), QStringLiteral("-90"));
    pugi::xml_document document;
    pugi::xml_node area = document.append_child("ImageArea");
    record->appendTemplateImageDataXML(area);
    // The rotation is stored as one angle in degrees, not as events. Reading turns -90.0 back into
    // a single event, hence the count of -1 below.
    EXPECT_STREQ(area.child("TemplateImageRotation").text().get(), "-90.0");
    IoResult<std::unique_ptr<ImageData>> back = ImageRecordFile::fromXml(m_folder, area, m_project.get());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value()->getName(), record->getName());
    EXPECT_EQ(back.value()->getHighResSize(), record->getHighResSize());
    EXPECT_EQ(back.value()->getHighResOriginalSize(), record->getHighResOriginalSize());
    EXPECT_EQ(test::rotationCount(*back.value()), -1);
}

// A composite template's image area as another program may leave it: numbers beyond their types
// are refused as parse failures, and a rotation keeps only its quarter turn, so the record never
// writes more than three turn events however many degrees the area holds.
TEST_F(ImageDataTest, TemplateNumbersBeyondTheirTypesFailAndRotationsKeepOnlyTheQuarterTurn)
{
    // Varies just the width and the rotation. The root is named image-data here and ImageArea in
    // the other template tests, so the reader has to recognise the template form by its child
    // elements.
    const auto area = [](const QString &width, const QString &rotation) {
        return QStringLiteral("<image-data><TemplateImageName>t.jpg</TemplateImageName>"
                              "<TemplateImageOrgWidth>600</TemplateImageOrgWidth>"
                              "<TemplateImageOrgHeight>400</TemplateImageOrgHeight>"
                              "<TemplateImageWidth>%1</TemplateImageWidth>"
                              "<TemplateImageHeight>400</TemplateImageHeight>"
                              "<TemplateImageRotation>%2</TemplateImageRotation></image-data>")
            .arg(width, rotation)
            .toUtf8();
    };
    // Accepted angles lose their full circles: 9e10 is exactly 250000000 circles and leaves 0
    // turns, 90000000090 leaves 90 degrees or one turn, 450 leaves one, and -630 leaves -270 or -3
    // turns. On the failing side, 1e400 exceeds the range of a double, and 2147483648 is one more
    // than a 32-bit int can hold.
    const struct
    {
        const char *width;
        const char *rotation;
        // No value means that the exact count is left open, as for 1e300, and just the limit of
        // three turns is checked.
        std::optional<int> turns;
        // Null marks a case that must be read successfully; otherwise the error message has to
        // match this text in full.
        const char *failure;
    } cases[] = {
        {"600", "9e10", 0, nullptr},
        {"600", "90000000090", 1, nullptr},
        {"600", "450.0", 1, nullptr},
        {"600", "-630.0", -3, nullptr},
        {"600", "1e300", std::nullopt, nullptr},
        {"600", "-1e300", std::nullopt, nullptr},
        {"600", "NaN", std::nullopt, "For input string: \"NaN\""},
        {"600", "inf", std::nullopt, "For input string: \"inf\""},
        {"600", "-inf", std::nullopt, "For input string: \"-inf\""},
        {"600", "1e400", std::nullopt, "For input string: \"1e400\""},
        {"1e10", "0.0", std::nullopt, "For input string: \"1e10\""},
        {"10000000000", "0.0", std::nullopt, "For input string: \"10000000000\""},
        {"2147483648", "0.0", std::nullopt, "For input string: \"2147483648\""},
        {"NaN", "0.0", std::nullopt, "For input string: \"NaN\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.width) + " " + c.rotation);
        const QByteArray xml = area(QLatin1String(c.width), QLatin1String(c.rotation));
        pugi::xml_document document;
        ASSERT_TRUE(document.load_buffer(xml.constData(), static_cast<std::size_t>(xml.size())));
        IoResult<std::unique_ptr<ImageData>> read
            = ImageRecordFile::fromXml(m_folder, document.document_element(), m_project.get());
        if (c.failure) {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.errorMessage(), QLatin1String(c.failure));
            continue;
        }
        ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
        ImageData &record = *read.value();
        if (c.turns) {
            EXPECT_EQ(test::rotationCount(record), *c.turns);
        }
        EXPECT_LE(std::abs(test::rotationCount(record)), 3);
        EXPECT_EQ(record.getHighResSize(), std::optional<QSize>(QSize(600, 400)));

        // The template area carries no id, and at this file version a record with an empty id has
        // no file to be saved to.
        record.setImageID(QStringLiteral("4400"));
        ASSERT_TRUE(record.saveData().ok());
        const QByteArray saved = readAll(record.getDataFile());
        // Each quarter turn has to appear as one event in the file, so an angle of -630 ends up as
        // three rotate events.
        EXPECT_EQ(saved.count("<event>rotate"), std::abs(test::rotationCount(record))) << saved.constData();
    }
}

// Covers the older reader that takes the image name from its caller. Without an image-id element
// the name becomes the id, and the record is written to its own file at once; with an id it is
// used as it stands.
TEST_F(ImageDataTest, AnImageElementWithoutAnIdTakesTheNameAndIsRewrittenWithItsEvents)
{
    // The name as id leads to this file, with the dot before the extension turned into an
    // underscore. The old content holds nothing but the trash flag, so sizes, events and the
    // original path found in it later prove that it was rewritten.
    const QString stale = DataHome::getImageDataDir(m_folder) + QStringLiteral("/IMG_0002_JPG.xml");
    {
        // The inner block closes the file at its end, so its content is written out before the
        // record is read.
        QFile out(stale);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<image-data><trash>false</trash></image-data>");
    }
    pugi::xml_document document;
    document.load_string("<image-data><image-original-file>/photos/IMG_0002.JPG</image-original-file>"
                         "<size>4000 3000</size><orig-size>3000 4000</orig-size>"
                         "<events><event>size 3000 4000</event><event>rotate \t 90</event></events>"
                         "<exif-data><exif type=\"Make\">Camera</exif></exif-data></image-data>");

    test::LogCapture log;
    IoResult<std::unique_ptr<ImageData>> read
        = ImageRecordFile::fromLegacyElementReadingID(m_folder,
                                                      QStringLiteral("IMG_0002.JPG"),
                                                      1700000000000,
                                                      document.document_element(),
                                                      m_project.get());
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    const ImageData &record = *read.value();
    EXPECT_NE(log.text().find("IMAGE HAS NO ID. ASSIGNING NEW IMAGE ID\n"), std::string::npos) << log.text();
    EXPECT_EQ(record.getImageID(), QStringLiteral("IMG_0002.JPG"));
    EXPECT_EQ(record.getOriginalFile(), QStringLiteral("/photos/IMG_0002.JPG"));
    EXPECT_EQ(test::rotationCount(record), 1)
        << "the element's events are counted once, after the list was cleared";
    EXPECT_EQ(test::sizeEvent(record), QStringLiteral("size 3000 4000"));
    EXPECT_EQ(record.getHighResSize(), QSize(4000, 3000));
    EXPECT_EQ(record.getExif(QStringLiteral("Make")), QStringLiteral("Camera"));

    // The test has called no save up to here, so the full content comes from the read itself.
    const std::unique_ptr<ImageData> back = readBack(stale);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getOriginalFile(), QStringLiteral("/photos/IMG_0002.JPG"));
    EXPECT_EQ(test::rotationCount(*back), 1);
    EXPECT_EQ(back->getHighResOriginalSize(), QSize(3000, 4000));

    pugi::xml_document withId;
    withId.load_string("<image-data><image-id>41700000000999</image-id><size>10 20</size></image-data>");
    // A capture of its own, so that the message logged by the first read cannot disturb the check
    // that this read logs none.
    test::LogCapture quiet;
    IoResult<std::unique_ptr<ImageData>> known = ImageRecordFile::fromLegacyElementReadingID(
        m_folder, QStringLiteral("IMG_0003.JPG"), 1, withId.document_element(), m_project.get());
    ASSERT_TRUE(known.ok());
    EXPECT_EQ(known.value()->getImageID(), QStringLiteral("41700000000999"));
    EXPECT_EQ(quiet.text().find("IMAGE HAS NO ID"), std::string::npos);

    pugi::xml_document badSize;
    // The first size is valid and just the original size is bad, which shows that one unreadable
    // size is enough to fail the read.
    badSize.load_string("<image-data><image-id>5</image-id><size>10 20</size><orig-size>x 2</orig-size></image-data>");
    EXPECT_FALSE(ImageRecordFile::fromLegacyElementReadingID(
                     m_folder, QStringLiteral("IMG_0004.JPG"), 1, badSize.document_element(), m_project.get())
                     .ok());
}

// Spoils one field at a time in an area the record has written itself, so the failure can be
// traced to that field. The message has to quote the offending text.
TEST_F(ImageDataTest, TemplateFormWithABadNumberFails)
{
    // Besides plain words, the cases cover digits with trailing letters, a fraction where a whole
    // number is needed, and empty text, which must not be taken for zero.
    const struct
    {
        const char *element;
        const char *text;
    } cases[] = {
        {"TemplateImageOrgWidth", "wide"},
        {"TemplateImageOrgHeight", ""},
        {"TemplateImageWidth", "12x"},
        {"TemplateImageHeight", "1.5"},
        {"TemplateImageRotation", "left"},
        {"TemplateImageRotation", ""},
    };
    for (const auto &badCase : cases) {
        std::unique_ptr<ImageData> record = makeRecord();
        record->setHighResSize(QSize(2000, 3000));
        record->setHighResOriginalSize(QSize(3000, 2000));
        pugi::xml_document document;
        pugi::xml_node area = document.append_child("ImageArea");
        record->appendTemplateImageDataXML(area);
        area.child(badCase.element).text().set(badCase.text);
        IoResult<std::unique_ptr<ImageData>> back = ImageRecordFile::fromXml(m_folder, area, m_project.get());
        ASSERT_FALSE(back.ok()) << badCase.element << " = \"" << badCase.text << "\"";
        EXPECT_EQ(back.errorMessage(), QStringLiteral("For input string: \"") + QLatin1String(badCase.text) + '"');
    }

    // A record without sizes also has to survive the template form: the area can be read, and both
    // sizes come back as unknown, neither as a failure nor as zero.
    std::unique_ptr<ImageData> unknownSizes = makeRecord();
    pugi::xml_document document;
    pugi::xml_node area = document.append_child("ImageArea");
    unknownSizes->appendTemplateImageDataXML(area);
    IoResult<std::unique_ptr<ImageData>> back = ImageRecordFile::fromXml(m_folder, area, m_project.get());
    ASSERT_TRUE(back.ok()) << back.errorMessage().toStdString();
    EXPECT_FALSE(back.value()->getHighResSize().has_value());
    EXPECT_FALSE(back.value()->getHighResOriginalSize().has_value());
}

// The search goes through the entries below Templates until a template names this record's id. An
// entry without a readable template ends it with a failure and is not passed over.
TEST_F(ImageDataTest, CompositeFileSearchEndsWithAFailureAtAnEntryWithoutATemplate)
{
    std::unique_ptr<ImageData> record = makeRecord();
    // Creates one entry whose template points at the given image id. A fatal assertion in here
    // leaves just this lambda, not the whole test.
    const auto composite = [this](const QString &entry, const QString &imageId) {
        const QString folder = m_folder + QStringLiteral("/Templates/") + entry;
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile out(folder + QStringLiteral("/template.xml"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("<Template><ImageDataID>%1</ImageDataID></Template>").arg(imageId).toUtf8());
    };
    // Entry "a" belongs to another image, so the search has to move past it to reach "c".
    composite(QStringLiteral("a"), QStringLiteral("other"));
    composite(QStringLiteral("c"), record->getID());
    EXPECT_TRUE(record->getCompositeFile().value().isNull()) << "only composite images have a composite file";

    record->setIsCompositeImage(true);
    IoResult<QString> found = record->getCompositeFile();
    ASSERT_TRUE(found.ok()) << found.errorMessage().toStdString();
    EXPECT_EQ(found.value(), m_folder + QStringLiteral("/Templates/c/template.xml"));

    // Folder "b" has no template.xml. The search meets it before the matching "c" and stops there,
    // so the file that was found a moment ago is no longer reported, and the message names the
    // path in "b".
    ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/Templates/b")));
    const IoResult<QString> stopped = record->getCompositeFile();
    ASSERT_FALSE(stopped.ok());
    EXPECT_TRUE(stopped.errorMessage().contains(QStringLiteral("Templates/b/template.xml")))
        << stopped.errorMessage().toStdString();
    // Loading the composite document depends on finding its file, so the same broken entry makes
    // this fail too.
    EXPECT_FALSE(record->getCompositeDoc().ok());
}

} // namespace
} // namespace orvella
