/*
 * Runs the order build against a temporary home folder and checks the zip parts, prompts and lab
 * requests that come out of it. A fixture sets up a project and a lab in AppState, files ordered
 * images, scripts the answers of the user and of the build windows, and then runs BuildOrderFile,
 * whose archives are read back with the outside tools unzip and zipinfo. Preferences, replies and
 * listeners have to be in place before run(), because the build asks for them while it works.
 * Derived fixtures add cancelling, uploads through a local web server with the lab login, and the
 * order in which images are listed.
 */
#include "labupload/BuildOrderFile.h"

#include "base/AppState.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/StudioPreferences.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageDimensions.h"
#include "lab/OrvelLab.h"
#include "lab/PhotographerLabPrefs.h"
#include "order/Order.h"
#include "order/OrderData.h"
#include "project/ImageProject.h"
#include "project/ImportInstance.h"
#include "project/group/ImageGroup.h"

#include "support/EventWait.h"
#include "support/FakeWebServer.h"
#include "support/FileFixtures.h"
#include "support/OrderDataBuilder.h"
#include "support/OrderTestProject.h"
#include "support/OutsideTool.h"
#include "support/ScriptedBuildWindows.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRectF>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace orvella {
namespace {

using test::OrderTestProject;
using test::ScriptedBuildWindows;
using test::ScriptedUser;

// Three megabytes suit the limits used below: two originals make 6 MB and do not share a 5 MB
// part, and a single one is already above a 2 MB limit.
constexpr qint64 kThreeMegabytes = 3 * 1024 * 1024;

// Three noise originals of 3 MB, made once: they barely deflate, so each fills most of a 5 MB part.
const QStringList &noiseOriginals()
{
    // Static, since QTemporaryDir deletes its folder when destroyed and the files must last for
    // every test that uses them. It is declared ahead of the list so that it exists when the list
    // is filled.
    static QTemporaryDir folder;
    // The lambda runs on the first call and its result is kept, so a failure to write a file is
    // reported in whichever test happens to call first.
    static const QStringList files = [] {
        QStringList made;
        for (int index = 1; index <= 3; ++index) {
            const QString path = folder.filePath(QStringLiteral("noise%1.jpg").arg(index));
            EXPECT_TRUE(test::writeNoiseJpeg(path, kThreeMegabytes, static_cast<quint32>(index)));
            made.append(path);
        }
        return made;
    }();
    return files;
}

// The option is the position of a button in the prompt, counted from 0: with "Move Order" and
// "Finish", 1 picks "Finish"; with "Yes" and "No", 0 picks "Yes".
ScriptedUser::Reply choose(int option)
{
    return ScriptedUser::Reply{option, false, QString()};
}

// Reads the direct image-info children of the root in document order. An element with an empty or
// absent name still adds an empty string, so the list has one entry per image-info.
QStringList imageInfoNames(const pugi::xml_document &document)
{
    QStringList names;
    for (const pugi::xml_node &info : document.document_element().children("image-info"))
        names.append(QString::fromUtf8(info.child_value("name")));
    return names;
}

// Base of the fixtures here. m_kit stays null until makeProject() has run, and orderImages(),
// build() and orderData() dereference it, so makeProject() has to come first in a test.
class BuildOrderFileTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The home folder is set up before the scripted objects and torn down after them, so they
        // live entirely within its lifetime.
        TempHomeTest::SetUp();
        m_user = ScriptedUser::install();
        m_windows = ScriptedBuildWindows::install();
    }

    void TearDown() override
    {
        // Uninstalls the scripted windows, so the next test does not meet this one's answers.
        OrderBuildWindows::install(nullptr);
        // AppState holds a plain pointer to the project that m_kit owns, so it is cleared before
        // m_kit is released; the other way round it would point at a destroyed project.
        AppState::resetForTests();
        m_kit.reset();
        TempHomeTest::TearDown();
    }

    // The project is called Wedding, and the media tests look for their order folder under that
    // name inside mediaBase().
    void makeProject(const test::TestLabOptions &options = {})
    {
        m_kit = std::make_unique<OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/Wedding")),
                                                   options);
        m_kit->project->setName(QStringLiteral("Wedding"));
        AppState::setProject(m_kit->project.get());
        AppState::setLab(m_kit->lab, m_kit->lab->getLabID(), QStringLiteral("Test Lab"));
    }

    // Each original ordered once as a 4x6, under the names given.
    void orderImages(const QStringList &names, const QStringList &originals)
    {
        // Names and originals are paired by position, so there must be at least as many originals
        // as names. The order of the names is also the order in which the images are filed and
        // ordered.
        for (qsizetype index = 0; index < names.size(); ++index) {
            const auto image = m_kit->addImage(names.at(index), originals.at(index));
            m_kit->order().updateQty(image, m_kit->firstCrop(*image), m_kit->size("4x6"), 1, false);
        }
    }

    // Calls run() directly instead of start(), so the build works on the test's own thread and its
    // files can be checked as soon as this returns.
    std::shared_ptr<BuildOrderFile> build(bool upload, const OrderData &data)
    {
        // The data is copied into m_data and shared with the builder, so a test can read
        // afterwards what the build left in it, as CancelTest does with the image list.
        m_data = std::make_shared<OrderData>(data);
        auto builder = std::make_shared<BuildOrderFile>(upload, m_data, nullptr, &m_kit->order());
        builder->run();
        return builder;
    }

    test::OrderDataBuilder orderData() { return test::OrderDataBuilder(m_kit->lab, m_kit->order()); }

    QString mediaBase() const { return pathInHome(QStringLiteral("base")); }

    // With -p, unzip writes the entry to its standard output, which is parsed from memory. A part
    // without a readable order.xml records a failure naming the part and still returns a document,
    // an empty one.
    std::unique_ptr<pugi::xml_document> orderXmlIn(const QString &part)
    {
        const test::OutsideToolRun unzipped
            = test::runOutsideTool(QStringLiteral("unzip"), {"-p", part, "order.xml"});
        auto document = std::make_unique<pugi::xml_document>();
        EXPECT_TRUE(document->load_string(unzipped.output.toUtf8().constData())) << part.toStdString();
        return document;
    }

    std::shared_ptr<ScriptedUser> m_user;
    std::shared_ptr<ScriptedBuildWindows> m_windows;
    // Owns the project and lab that AppState refers to. Null in tests that do not call
    // makeProject().
    std::unique_ptr<OrderTestProject> m_kit;
    // The same object the builder works on, kept for checks after the build.
    std::shared_ptr<OrderData> m_data;
};

// ---- Media builds ----------------------------------------------------------------------------------

struct PartNamesCase
{
    // Becomes the last piece of the test name, so it must be unique within the suite and made of
    // letters and digits.
    const char *label;
    // No value means the id is not set on the order data at all, which is a separate case from
    // setting an empty one.
    std::optional<QString> orderId;
    // Listed in the order namesIn() is expected to return them. The position matters too: the part
    // at index 1 must hold the second image copied.
    QStringList parts;
};

class MediaPartNamesTest : public BuildOrderFileTest, public ::testing::WithParamInterface<PartNamesCase>
{
};

// With a 5 MB limit and originals of 3 MB, a second image would bring a part to 6 MB, so each of
// the three opens a new part. The images are filed as c, a, b to tell the copying order apart from
// the sorted order in the document.
TEST_P(MediaPartNamesTest, ThreeLargeOriginalsFillOnePartEachNamedByTheOrderId)
{
    // The folder Wedding already exists, so the build has to take the next free name, Wedding1,
    // and leave the existing one alone.
    QDir().mkpath(mediaBase() + QStringLiteral("/Wedding"));
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), mediaBase());
    makeProject();
    orderImages({"c.jpg", "a.jpg", "b.jpg"}, noiseOriginals());
    // Button 1 is "Finish", which leaves the order folder where it was built.
    m_user->answer(QStringLiteral("Order Created Successfully"), choose(1));
    test::OrderDataBuilder data = orderData();
    data.maxOrderFileSize(5);
    if (GetParam().orderId)
        data.orderId(*GetParam().orderId);

    const auto builder = build(false, data.build());

    const QString folder = mediaBase() + QStringLiteral("/Wedding1");
    EXPECT_EQ(builder->getOrderFileDir(), folder);
    // Fatal on a mismatch, because the loop below opens the parts by these names.
    ASSERT_EQ(test::namesIn(folder), GetParam().parts);
    const QStringList copyOrder{"c.jpg", "a.jpg", "b.jpg"};
    for (const QString &part : GetParam().parts) {
        const QString path = folder + QLatin1Char('/') + part;
        // No album data: no archive of it either.
        const test::OutsideToolRun listing = test::runOutsideTool(QStringLiteral("zipinfo"), {"-1", path});
        // The position of the part selects the image it must hold: AB1_Part2.zip is at index 1 and
        // so holds a.jpg. The listing also fixes the sequence inside the archive, the image first
        // and the order document after it.
        EXPECT_EQ(listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                  (QStringList{copyOrder.at(GetParam().parts.indexOf(part)), "order.xml"}));
        // With -t, unzip unpacks each entry without writing it and checks its checksum; exit code
        // 0 means that no error was found.
        const test::OutsideToolRun tested = test::runOutsideTool(QStringLiteral("unzip"), {"-t", path});
        EXPECT_EQ(tested.exitCode, 0) << tested.output.toStdString();
        // The JPEG would not shrink and is stored; the order document is deflated.
        const QMap<QString, QString> methods = test::zipEntryMethods(path);
        EXPECT_EQ(methods.value(copyOrder.at(GetParam().parts.indexOf(part))), QStringLiteral("stor"));
        EXPECT_TRUE(methods.value(QStringLiteral("order.xml")).startsWith(QStringLiteral("def")))
            << methods.value(QStringLiteral("order.xml")).toStdString();

        const std::unique_ptr<pugi::xml_document> document = orderXmlIn(path);
        const pugi::xml_node root = document->document_element();
        // Every part carries the document of the whole order, so all three images are listed
        // although the part holds one of them. They are sorted by name here, while the parts
        // follow the copying order.
        EXPECT_EQ(imageInfoNames(*document), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
        EXPECT_STREQ(root.last_child().name(), "albums-info");
        EXPECT_STREQ(root.last_child().child_value("album-version"), "1.0");
        // The total number of parts, the same in each of them.
        EXPECT_STREQ(root.child_value("number-order-files"), "3");
    }
    const std::vector<ScriptedUser::Shown> created
        = m_user->shownTitled(QStringLiteral("Order Created Successfully"));
    ASSERT_EQ(created.size(), 1u);
    // The sequence of the buttons is what gives choose(0) and choose(1) their meaning for this
    // prompt.
    EXPECT_EQ(created[0].buttons, (QStringList{"Move Order", "Finish"}));
    EXPECT_TRUE(created[0].message.text.contains(folder));
    EXPECT_FALSE(created[0].message.text.contains(QStringLiteral("bigger then")));
    // The value expected when the build ends without a folder having been chosen; the "Move Order"
    // test expects 0.
    EXPECT_EQ(builder->getChooserResult(), -1);
}

// The characters / : and * are dropped from an id, so "A/B:1" becomes AB1. Its first part has no
// number and the next ones get _Part2 and _Part3. When the id is unset, empty or has nothing left
// after the dropping, as with "/:*", the names fall back to OrderFile and are numbered from
// _Part1.
INSTANTIATE_TEST_SUITE_P(
    Ids,
    MediaPartNamesTest,
    ::testing::Values(
        PartNamesCase{"stripped", QStringLiteral("A/B:1"), {"AB1.zip", "AB1_Part2.zip", "AB1_Part3.zip"}},
        PartNamesCase{
            "none", std::nullopt, {"OrderFile_Part1.zip", "OrderFile_Part2.zip", "OrderFile_Part3.zip"}},
        PartNamesCase{"empty",
                      QStringLiteral(""),
                      {"OrderFile_Part1.zip", "OrderFile_Part2.zip", "OrderFile_Part3.zip"}},
        PartNamesCase{"onlyStripped",
                      QStringLiteral("/:*"),
                      {"OrderFile_Part1.zip", "OrderFile_Part2.zip", "OrderFile_Part3.zip"}}),
    [](const ::testing::TestParamInfo<PartNamesCase> &row) { return std::string(row.param.label); });

// The limit is 2 MB and each original has 3 MB. Such an image is not refused or split: it goes
// whole into a part of its own, and the success message changes its wording.
TEST_F(BuildOrderFileTest, AnOriginalAboveThePartSizeGetsAPartOfItsOwnAndTheOtherWording)
{
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), mediaBase());
    makeProject();
    orderImages({"a.jpg", "b.jpg"}, noiseOriginals().mid(0, 2));
    m_user->answer(QStringLiteral("Order Created Successfully"), choose(1));

    // The limit is the one difference from the 5 MB test that matters here: it is below the size
    // of a single image.
    const auto builder = build(false, orderData().maxOrderFileSize(2).build());

    EXPECT_EQ(test::namesIn(mediaBase() + QStringLiteral("/Wedding")),
              (QStringList{"OrderFile_Part1.zip", "OrderFile_Part2.zip"}));
    const std::vector<ScriptedUser::Shown> created
        = m_user->shownTitled(QStringLiteral("Order Created Successfully"));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_TRUE(
        created[0].message.text.contains(QStringLiteral("was bigger then the size of the order file")));
}

TEST_F(BuildOrderFileTest, MoveOrderMovesTheFolderAndRemembersTheLocationWhenAsked)
{
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), mediaBase());
    makeProject();
    orderImages({"a.jpg"}, noiseOriginals().mid(0, 1));
    const QString target = pathInHome(QStringLiteral("cd"));
    QDir().mkpath(target);
    // Two folders are queued for the chooser and the first does not exist. The order is expected
    // in the second, so an unusable choice must not end the build or lose the order.
    m_windows->addFolder(pathInHome(QStringLiteral("missing")));
    m_windows->addFolder(target);
    // Button 0 is "Move Order", which leads to the folder chooser and, after a move, to the
    // "Remember Location?" prompt.
    m_user->answer(QStringLiteral("Order Created Successfully"), choose(0));
    m_user->answer(QStringLiteral("Remember Location?"), choose(0));

    const auto builder = build(false, orderData().build());

    // A move, not a copy: the folder must be gone from the place where it was built.
    EXPECT_FALSE(QFileInfo::exists(mediaBase() + QStringLiteral("/Wedding")));
    EXPECT_EQ(test::namesIn(target + QStringLiteral("/Wedding")), QStringList{"OrderFile_Part1.zip"});
    // Answer 0 to "Remember Location?" replaces the stored base folder, so the preference no
    // longer holds the value set at the start of the test.
    EXPECT_EQ(PreferencesFile::getPreference(QStringLiteral("order-file-dir")), target);
    EXPECT_EQ(builder->getChooserResult(), 0);
}

// Choosing the finished order folder as its own destination would mean moving Wedding into
// Wedding. The build has to notice this and leave the part in place.
TEST_F(BuildOrderFileTest, MoveOrderOntoTheOrderFolderItselfMovesNothingAndAsksNothing)
{
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), mediaBase());
    makeProject();
    orderImages({"a.jpg"}, noiseOriginals().mid(0, 1));
    // Just the path is queued here; the folder itself is created later by the build, before the
    // chooser is asked.
    m_windows->addFolder(mediaBase() + QStringLiteral("/Wedding"));
    m_user->answer(QStringLiteral("Order Created Successfully"), choose(0));

    build(false, orderData().build());

    EXPECT_EQ(test::namesIn(mediaBase() + QStringLiteral("/Wedding")), QStringList{"OrderFile_Part1.zip"});
    // With nothing moved there is no new location to remember, so the prompt must not appear.
    EXPECT_TRUE(m_user->shownTitled(QStringLiteral("Remember Location?")).empty());
}

// Groups follow the project's list of imports, not the images: b2.jpg is filed first but its
// import, 200, comes second, so its group does too. Inside a group the images keep their filing
// order. The stamps 300 and 400 match no import, and their two images end up together in one extra
// group at the end.
TEST_F(BuildOrderFileTest, OrderedImagesGroupByImportInProjectOrderAndUnknownImportsShareANewRecord)
{
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), mediaBase());
    makeProject();
    ImageProject &project = *m_kit->project;
    project.addImportInstance(
        std::make_shared<ImportInstance>(pathInHome(QStringLiteral("first/x.jpg")), 100));
    project.addImportInstance(
        std::make_shared<ImportInstance>(pathInHome(QStringLiteral("second/x.jpg")), 200));
    struct Row
    {
        const char *name;
        qint64 importTimeStamp;
        bool ordered;
    };
    // c1.jpg belongs to import 100 but is not ordered, so it must be missing from that group,
    // which leaves a1.jpg and d1.jpg.
    const Row rows[] = {{"b2.jpg", 200, true},
                        {"a1.jpg", 100, true},
                        {"lost1.jpg", 300, true},
                        {"c1.jpg", 100, false},
                        {"lost2.jpg", 400, true},
                        {"d1.jpg", 100, true}};
    for (const Row &row : rows) {
        const QString name = QString::fromLatin1(row.name);
        // Built by hand because the import time stamp has to be given. No image file is written at
        // this path, and none is needed: the test reads the grouping without running the build.
        auto image = std::make_shared<ImageData>(
            project.getProjectDir(), name, pathInHome(name), row.importTimeStamp, &project);
        image->setImageID(QStringLiteral("id-") + name);
        project.addImage(image, false);
        // The crop has to exist before updateQty(), which orders a size for a particular crop of
        // the image.
        m_kit->addCrop(*image, CropSet::PARENT_EDIT_ORDER);
        if (row.ordered)
            m_kit->order().updateQty(image, m_kit->firstCrop(*image), m_kit->size("4x6"), 1, false);
    }
    m_data = std::make_shared<OrderData>();
    const auto builder = std::make_shared<BuildOrderFile>(false, m_data, nullptr, &m_kit->order());

    // Called on a builder that has not been run, so the grouping depends on the project and the
    // order alone.
    const OrganizedOrderData grouping = builder->getOrganizedOrderData();

    // Fatal on a mismatch, because the groups are read by index below.
    ASSERT_EQ(grouping.size(), 3u);
    const auto namesOf = [](const ImportOrderImages &group) {
        QStringList names;
        for (const std::shared_ptr<ImageData> &image : group.images)
            names.append(image->getName());
        return names;
    };
    EXPECT_EQ(grouping[0].importInstance->getTimeStamp(), 100);
    EXPECT_EQ(namesOf(grouping[0]), (QStringList{"a1.jpg", "d1.jpg"}));
    EXPECT_EQ(grouping[1].importInstance->getTimeStamp(), 200);
    EXPECT_EQ(namesOf(grouping[1]), QStringList{"b2.jpg"});
    EXPECT_EQ(namesOf(grouping[2]), (QStringList{"lost1.jpg", "lost2.jpg"}));
    // Asking for the grouping also changes the project: the record made for the unknown imports is
    // appended to its imports, giving 2 + 1 = 3.
    ASSERT_EQ(project.getImportInstances().size(), 3u);
    // Compares the pointers, so the project must hold the very record that the group refers to and
    // not an equal copy.
    EXPECT_EQ(project.getImportInstances().back(), grouping[2].importInstance);
}

TEST_F(BuildOrderFileTest, AnImageNameLeavingTheArchiveStopsTheBuildWithTheCopyMessage)
{
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), mediaBase());
    makeProject();
    orderImages({"a.jpg", "..\\up.jpg"}, noiseOriginals().mid(0, 2));

    build(false, orderData().build());

    // The whole order folder has to go, including what was made for a.jpg before the failure.
    EXPECT_FALSE(QFileInfo::exists(mediaBase() + QStringLiteral("/Wedding")));
    // Polled instead of checked once, because the message may be shown after run() has returned.
    EXPECT_TRUE(test::waitUntil(
        [&] { return m_user->shownTitled(QStringLiteral("Error copying high-res image")).size() == 1; }));
    EXPECT_TRUE(m_user->shownTitled(QStringLiteral("Order Created Successfully")).empty());
}

// The other media tests call run() on the test's thread. Here start() puts the build on a thread
// of its own, so each window it needs has to be passed over to the GUI thread.
TEST_F(BuildOrderFileTest, OnItsOwnThreadTheBuildAsksEverythingOnTheGuiThread)
{
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), mediaBase());
    makeProject();
    orderImages({"a.jpg"}, noiseOriginals().mid(0, 1));
    const QString target = pathInHome(QStringLiteral("cd"));
    QDir().mkpath(target);
    m_windows->addFolder(target);
    m_user->answer(QStringLiteral("Order Created Successfully"), choose(0));
    // An answer other than 0, so the chosen folder is not put into the preferences.
    m_user->answer(QStringLiteral("Remember Location?"), choose(1));
    m_data = std::make_shared<OrderData>(orderData().build());
    auto builder = std::make_shared<BuildOrderFile>(false, m_data, nullptr, &m_kit->order());

    builder->start();

    // The part reaches the target after the success prompt and the folder chooser have been
    // answered, so seeing it there shows that the build got through both.
    ASSERT_TRUE(test::waitUntil(
        [&] { return QFileInfo::exists(target + QStringLiteral("/Wedding/OrderFile_Part1.zip")); }, 20000));
    // Waits for the builder to end before the records of the scripted windows are read.
    builder->get();
    EXPECT_EQ(m_windows->callsOffGuiThread(), 0);
    // The progress runs over the ordered images, of which there is one.
    EXPECT_EQ(m_windows->progressMaximum(), 1);
    EXPECT_TRUE(m_windows->titles().contains(QStringLiteral("Copying high-resolution images...")));
    EXPECT_TRUE(m_windows->progressClosed());
}

// Leaves a file where the album data of the order goes, as the album model does.
class BuilderWithAlbumDetails : public BuildOrderFile
{
public:
    using BuildOrderFile::BuildOrderFile;

    // The page is written before the base method is called, since that method is what adds the
    // order's extra files; a folder filled after it would come too late for the archive.
    bool addOrderDataFile() override
    {
        const QString details = QDir(getOrderFileDir()).filePath(QStringLiteral("AdditionalOrderDetails"));
        QDir().mkpath(details);
        QFile page(details + QStringLiteral("/page1.jpg"));
        // The condition does the work as well as the check: the file is opened first and, if that
        // succeeds, the four bytes are written.
        EXPECT_TRUE(page.open(QIODevice::WriteOnly) && page.write("page") == 4);
        // Closed before the base method runs, so that the bytes are on disk when the folder is
        // packed.
        page.close();
        return BuildOrderFile::addOrderDataFile();
    }
};

// Two 3 MB originals under a 5 MB limit give two parts. The extra files must be in both, not just
// in the first or the last one.
TEST_F(BuildOrderFileTest, EveryPartGetsTheOrderDocumentTheDropShipFileAndTheAlbumArchive)
{
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), mediaBase());
    makeProject();
    orderImages({"a.jpg", "b.jpg"}, noiseOriginals().mid(0, 2));
    const QString invoice = writeFile(QStringLiteral("invoices/ship.pdf"), "invoice");
    m_user->answer(QStringLiteral("Order Created Successfully"), choose(1));
    m_data = std::make_shared<OrderData>(orderData()
                                             .maxOrderFileSize(5)
                                             .dropShip(QStringLiteral("Ann"), QStringLiteral("Oslo"), invoice)
                                             .build());
    // The flag is set separately from the drop ship details given to the data builder above.
    m_data->setDropShip(true);
    // Made here and not through build(), which creates a plain BuildOrderFile without the album
    // page.
    auto builder = std::make_shared<BuilderWithAlbumDetails>(false, m_data, nullptr, &m_kit->order());

    builder->run();

    const QString folder = mediaBase() + QStringLiteral("/Wedding");
    // Fatal on a mismatch, since the loop takes the names by index.
    ASSERT_EQ(test::namesIn(folder), (QStringList{"OrderFile_Part1.zip", "OrderFile_Part2.zip"}));
    const QStringList images{"a.jpg", "b.jpg"};
    for (int part = 0; part < 2; ++part) {
        const QString path = folder + QLatin1Char('/') + test::namesIn(folder).at(part);
        const test::OutsideToolRun listing = test::runOutsideTool(QStringLiteral("zipinfo"), {"-1", path});
        // Fixes the sequence in each archive: the image, the order document, the drop ship file
        // under its bare file name, and last the album folder packed as a zip of its own.
        EXPECT_EQ(listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                  (QStringList{images.at(part), "order.xml", "ship.pdf", "AdditionalOrderDetails.zip"}));
    }
}

// Ids are replaced by image names, and names also go into the TemplateImageName elements. Trace:
// the first ImageArea is empty and uses up no template name; id-b.jpg becomes b.jpg and overwrites
// t1; id-gone matches no image, so it becomes empty and t2 is emptied with it; t3 has no area left
// and stays as it was.
TEST_F(BuildOrderFileTest, IdsInTheOrderDocumentBecomeImageNamesAndTemplateNamesFollowTheirImages)
{
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), mediaBase());
    makeProject();
    m_kit->addImage(QStringLiteral("a.jpg"));
    m_kit->addImage(QStringLiteral("b.jpg"));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        "<orvella-order><image-info><name>id-a.jpg</name></image-info><image-info><name/></image-info>"
        "<template><ImageArea><Image></Image></ImageArea><ImageArea><Image>id-b.jpg</Image></ImageArea>"
        "<ImageArea><Image>id-gone</Image></ImageArea>"
        "<TemplateImageName>t1</TemplateImageName><TemplateImageName>t2</TemplateImageName>"
        "<TemplateImageName>t3</TemplateImageName></template></orvella-order>"));
    // No order data is passed: replaceIdsWithNames() has to manage with the document and the
    // order's project.
    const auto builder = std::make_shared<BuildOrderFile>(false, nullptr, nullptr, &m_kit->order());

    builder->replaceIdsWithNames(document);

    const pugi::xml_node root = document.document_element();
    // The image-info with an empty name stays in the list as an empty string and is not removed.
    EXPECT_EQ(imageInfoNames(document), (QStringList{"a.jpg", ""}));
    QStringList images;
    for (const pugi::xml_node &area : root.child("template").children("ImageArea"))
        images.append(QString::fromUtf8(area.child_value("Image")));
    EXPECT_EQ(images, (QStringList{"", "b.jpg", ""}));
    QStringList templateNames;
    for (const pugi::xml_node &name : root.child("template").children("TemplateImageName"))
        templateNames.append(QString::fromUtf8(name.child_value()));
    EXPECT_EQ(templateNames, (QStringList{"b.jpg", "", "t3"}));
}

// ---- Cancelling ------------------------------------------------------------------------------------

struct CancelCase
{
    const char *label;
    // Counted from 1, so with three images 3 is the last one.
    int closeAt;   // the image number at which the progress window is closed
    int answer;    // 0 "Yes", 1 "No"
    bool finished; // whether the order folder and the success message remain
};

class CancelTest : public BuildOrderFileTest, public ::testing::WithParamInterface<CancelCase>
{
};

// Closing the progress window does not cancel by itself; it brings up the "Cancel Order" question,
// and the answer decides. The three images are tiny, so the size limits play no part.
TEST_P(CancelTest, YesLeavesNoOrderFolderAndNoSuccessNoContinues)
{
    PreferencesFile::putPreference(QStringLiteral("order-file-dir"), mediaBase());
    makeProject();
    // Lives until the end of the test, so the originals are still there when the build copies
    // them.
    QTemporaryDir small;
    QStringList originals;
    for (int index = 0; index < 3; ++index) {
        originals.append(small.filePath(QStringLiteral("s%1.jpg").arg(index)));
        ASSERT_TRUE(test::writeNoiseJpeg(originals.last(), 2000, static_cast<quint32>(index)));
    }
    orderImages({"a.jpg", "b.jpg", "c.jpg"}, originals);
    m_windows->closeProgressAt(GetParam().closeAt);
    m_user->answer(QStringLiteral("Cancel Order"), choose(GetParam().answer));
    // Scripted for every case, though it is used just where the build is allowed to finish.
    m_user->answer(QStringLiteral("Order Created Successfully"), choose(1));

    const auto builder = build(false, orderData().build());

    const std::vector<ScriptedUser::Shown> asked = m_user->shownTitled(QStringLiteral("Cancel Order"));
    // One question per closing: after "No" the build goes on with the remaining images without
    // asking again.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].buttons, (QStringList{"Yes", "No"}));
    // "No" is preselected, so confirming the question without choosing does not throw the order
    // away.
    EXPECT_EQ(asked[0].message.initialButton, 1);
    EXPECT_EQ(QFileInfo::exists(mediaBase() + QStringLiteral("/Wedding")), GetParam().finished);
    EXPECT_EQ(m_user->shownTitled(QStringLiteral("Order Created Successfully")).size(),
              GetParam().finished ? 1u : 0u);
    EXPECT_EQ(builder->getOrderCanceled(), !GetParam().finished);
    // Both sides are booleans, so "not equal" ties them together: a finished order must have
    // images in its list, a cancelled one must have an empty list.
    EXPECT_TRUE(m_data->getOrderFileImageList().empty() != GetParam().finished);
}

// The last case closes the window at image 3 of 3: a "Yes" given when the last image is reached
// must still remove the folder and suppress the success message.
INSTANTIATE_TEST_SUITE_P(Answers,
                         CancelTest,
                         ::testing::Values(CancelCase{"noContinues", 2, 1, true},
                                           CancelCase{"yesMidway", 2, 0, false},
                                           CancelCase{"yesAfterTheLastImage", 3, 0, false}),
                         [](const ::testing::TestParamInfo<CancelCase> &row) {
                             return std::string(row.param.label);
                         });

// ---- Upload builds and the lab login ---------------------------------------------------------------

class UploadBuildTest : public BuildOrderFileTest
{
protected:
    // Replaces the addresses a build contacts with ones on the local test server, so uploads can
    // be tested without a network and each request can be looked up afterwards.
    void SetUp() override
    {
        BuildOrderFileTest::SetUp();
        m_server.serveMakerServices();
        m_server.setReply(QStringLiteral("/"), QByteArray("maker"));
        m_server.setReply(QStringLiteral("/probe"), QByteArray("up"));
        // The three setters are static functions with the same signature, so a loop over their
        // pointers can give them all the same probe address.
        for (auto setProbe : {&ServiceAddresses::setInternetProbeSearchAddress,
                              &ServiceAddresses::setInternetProbeNewsAddress,
                              &ServiceAddresses::setInternetProbeTechAddress})
            setProbe(m_server.url(QStringLiteral("/probe")));
    }

    // Lists the function argument of each lab API request in the order of arrival. An empty list
    // therefore means that the lab API was not called.
    QStringList labApiFunctions() const
    {
        QStringList functions;
        for (const test::FakeWebServer::Request &request : m_server.requests(QStringLiteral("/lab_api.php")))
            functions.append(request.queryValue(QStringLiteral("function")));
        return functions;
    }

    // Upload builds put their order folder in here and not under the media base folder.
    QString uploads() const { return pathInHome(QStringLiteral("Orvella/Uploads")); }

    // The part handed to the upload listener, with its folder.
    struct Listener : OrderFileReadyForUpload
    {
        // Records the path alone; the order data handed over with it is ignored.
        void orderFileReadyForUpload(const QString &orderFile, const std::shared_ptr<OrderData> &) override
        {
            files.append(orderFile);
        }
        QStringList files;
    };

    // The listener is passed on as a plain pointer, so it must outlive the run; the tests keep it
    // as a local variable for that reason.
    std::shared_ptr<BuildOrderFile> buildUpload(Listener &listener)
    {
        m_data = std::make_shared<OrderData>(orderData().build());
        auto builder = std::make_shared<BuildOrderFile>(true, m_data, nullptr, &m_kit->order());
        // Added before run(), because the part is announced during the build.
        builder->addUploadListener(&listener);
        builder->run();
        return builder;
    }

    test::FakeWebServer m_server;
};

// The lab allows 2 MB and the image has 3 MB, so the order is refused: the listener hears nothing
// and the unfinished folder is removed from the uploads.
TEST_F(UploadBuildTest, OverTheLabsLimitWarnsOnceAndLeavesNothingInUploads)
{
    test::TestLabOptions options;
    options.maxUploadSize = QStringLiteral("2");
    makeProject(options);
    orderImages({"a.jpg"}, noiseOriginals().mid(0, 1));
    Listener listener;

    buildUpload(listener);

    const std::vector<ScriptedUser::Shown> tooBig = m_user->shownTitled(QStringLiteral("Order too big"));
    ASSERT_EQ(tooBig.size(), 1u);
    // The leading space makes the count match the number 2 on its own, so that a text such as 12MB
    // would not be counted.
    EXPECT_EQ(tooBig[0].message.text.count(QStringLiteral(" 2MB")), 3)
        << tooBig[0].message.text.toStdString();
    EXPECT_TRUE(listener.files.isEmpty());
    EXPECT_TRUE(test::namesIn(uploads()).isEmpty());
    EXPECT_TRUE(labApiFunctions().isEmpty());
    EXPECT_TRUE(test::waitUntil(
        [&] { return m_user->shownTitled(QStringLiteral("Upload Terminated")).size() == 1; }));
}

// The test lab does not ask for a password by default, so the build must neither call the lab API
// nor open the login window before it hands the part over.
TEST_F(UploadBuildTest, WithoutTheLoginSwitchTheOnePartGoesToTheListenerUnasked)
{
    makeProject();
    orderImages({"a.jpg"}, noiseOriginals().mid(0, 1));
    Listener listener;

    const auto builder = buildUpload(listener);

    ASSERT_EQ(listener.files.size(), 1);
    EXPECT_EQ(QFileInfo(listener.files[0]).fileName(), QStringLiteral("OrderFile_Part1.zip"));
    EXPECT_EQ(QFileInfo(listener.files[0]).absolutePath(), builder->getOrderFileDir());
    // The order gets a folder of its own directly inside the uploads folder.
    EXPECT_EQ(QFileInfo(builder->getOrderFileDir()).absolutePath(), uploads());
    // Qt keeps permissions as hexadecimal digits, with group in the 0x0070 bits and others in the
    // 0x0007 bits. The mask must give 0, so nobody but the owner may read, write or enter. A
    // folder open to its group for reading would give 0x0040 here.
    EXPECT_EQ(QFileInfo(builder->getOrderFileDir()).permissions().toInt() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(listener.files[0]).permissions().toInt() & 0x0077, 0);
    EXPECT_EQ(test::runOutsideTool(QStringLiteral("unzip"), {"-t", listener.files[0]}).exitCode, 0);
    EXPECT_TRUE(labApiFunctions().isEmpty());
    EXPECT_TRUE(m_windows->loginsAsked().empty());
}

struct LoginCase
{
    const char *label;
    QByteArray checkReply; // check_user_password_required
    QByteArray loginReply; // photographer_login
    // The scripted window gives these out one per prompt. When none is left, the prompt counts as
    // cancelled, which is how an endless series of retries is avoided.
    std::vector<OrderBuildWindows::Login> entered;
    bool rememberStored; // remember on, an account number stored, no password
    // Whether the part reaches the upload listener; if not, the uploads folder must end up empty.
    bool copied;
    QStringList messages;  // of each prompt shown, in order
    QStringList functions; // lab API functions requested, in order
};

class LoginTest : public UploadBuildTest, public ::testing::WithParamInterface<LoginCase>
{
};

// Runs one upload build per row and compares three traces: what the listener got, what the login
// window said each time it was opened, and which lab functions were requested.
TEST_P(LoginTest, TheLabLoginDecidesWhetherTheOrderIsCopied)
{
    test::TestLabOptions options;
    options.requirePassword = true;
    makeProject(options);
    orderImages({"a.jpg"}, noiseOriginals().mid(0, 1));
    const LoginCase &cases = GetParam();
    m_server.setFunctionReply(
        QStringLiteral("/lab_api.php"), QStringLiteral("check_user_password_required"), cases.checkReply);
    for (const OrderBuildWindows::Login &login : cases.entered)
        m_windows->addLogin(login);
    // With remembering on and an account number stored, the build can try a login before it opens
    // any prompt.
    if (cases.rememberStored) {
        PhotographerLabPrefs::setRememberLogin(*m_kit->lab, true);
        StudioPreferences::setUserAccountNumber(QStringLiteral("77"));
    }
    m_server.setFunctionReply(
        QStringLiteral("/lab_api.php"), QStringLiteral("photographer_login"), cases.loginReply);
    Listener listener;

    buildUpload(listener);

    EXPECT_EQ(listener.files.size(), cases.copied ? 1 : 0);
    QStringList messages;
    for (const ScriptedBuildWindows::LoginAsked &asked : m_windows->loginsAsked())
        messages.append(asked.message);
    // Compares the number of prompts as well as their texts: an empty list means that the login
    // window was not opened, while a list with one empty string means it opened once without a
    // message.
    EXPECT_EQ(messages, cases.messages);
    EXPECT_EQ(labApiFunctions(), cases.functions);
    if (!cases.copied) {
        EXPECT_TRUE(test::namesIn(uploads()).isEmpty());
    }
}

// The message expected on a second prompt, compared as a whole with its markup.
const QString kIncorrect = QStringLiteral("<html><font color=red>Login incorrect. Please try again.");

// Both "decline" and "error" from the password check lead on to a login. "ACCEPT" counts like
// "accept", and the line break after it is ignored. A rejected stored account opens the prompt
// with no message, since the user has typed nothing yet, while a rejected typed password opens it
// again with kIncorrect. A reply that is an address on another host, or an empty reply, ends the
// build before any prompt, and no photographer_login is sent.
INSTANTIATE_TEST_SUITE_P(
    Replies,
    LoginTest,
    ::testing::Values(
        LoginCase{"declineThenAccept",
                  "decline\n",
                  "accept\n",
                  {{"77", "pw", true}},
                  false,
                  true,
                  {""},
                  {"check_user_password_required", "photographer_login"}},
        LoginCase{"promptCancelled",
                  "decline\n",
                  "accept\n",
                  {},
                  false,
                  false,
                  {""},
                  {"check_user_password_required"}},
        LoginCase{"storedAccountGoesFirstUnprompted",
                  "error\n",
                  "ACCEPT\n",
                  {},
                  true,
                  true,
                  {},
                  {"check_user_password_required", "photographer_login"}},
        LoginCase{"storedFailsThenPromptsWithoutMessage",
                  "decline\n",
                  "reject\n",
                  {},
                  true,
                  false,
                  {""},
                  {"check_user_password_required", "photographer_login"}},
        LoginCase{"wrongPasswordReprompts",
                  "decline\n",
                  "reject\n",
                  {{"77", "wrong", false}},
                  false,
                  false,
                  {"", kIncorrect},
                  {"check_user_password_required", "photographer_login"}},
        LoginCase{"accountAddressOnAnotherHostIsNeverContacted",
                  "https://elsewhere.invalid/check.php\n",
                  "accept\n",
                  {{"77", "pw", true}},
                  false,
                  false,
                  {},
                  {"check_user_password_required"}},
        LoginCase{"noReplyFails", "", "accept\n", {}, false, false, {}, {"check_user_password_required"}}),
    [](const ::testing::TestParamInfo<LoginCase> &row) { return std::string(row.param.label); });

// Complements the login row with a foreign address by checking what the user is told: the build
// hands over nothing and reports that it could not connect.
TEST_F(UploadBuildTest, AnAccountAddressOnAnotherHostTellsThatTheServerCouldNotBeReached)
{
    test::TestLabOptions options;
    options.requirePassword = true;
    makeProject(options);
    orderImages({"a.jpg"}, noiseOriginals().mid(0, 1));
    m_server.setFunctionReply(QStringLiteral("/lab_api.php"),
                              QStringLiteral("check_user_password_required"),
                              "http://127.0.0.1:1/check.php\n");
    Listener listener;

    buildUpload(listener);

    EXPECT_TRUE(listener.files.isEmpty());
    // Polled, since the message may appear after run() has returned.
    EXPECT_TRUE(test::waitUntil(
        [&] { return m_user->shownTitled(QStringLiteral("Could not connect to server")).size() == 1; }));
}

// ---- Image order -----------------------------------------------------------------------------------

// Where the order of the images is read, and what the lab or the project sees there.
enum class ImageOrderSource { LabDocument, PartOrderDocument, PartEntries, ProjectOrderFile };
// Inserted is the order in which the images were filed, ByName is sorted by file name, and
// OrderedImages follows the project's Ordered Images group.
enum class ExpectedImageOrder { Inserted, ByName, OrderedImages };

struct ImageOrderCase
{
    const char *label;
    ImageOrderSource source;
    // Used by the LabDocument source alone. A null string and an empty one are different cases:
    // null keeps the filing order, empty sorts like a standard job.
    QString jobType; // the lab document's job type argument
    const char *sortOption;
    ExpectedImageOrder expected;
};

// Works on a project of its own, m_project, and leaves m_kit null, so the helpers of the base that
// use m_kit, such as orderData() and build(), must not be called from here.
class ImageOrderTest : public BuildOrderFileTest, public ::testing::WithParamInterface<ImageOrderCase>
{
protected:
    // A new project with its built-in groups (Ordered Images among them): twelve ordered images
    // filed neither sorted nor reversed, keys in filing order (so sorting by key is not sorting by
    // name), one unordered image among them, and All Images rearranged so that Ordered Images
    // follows neither the filing order nor the names.
    void SetUp() override
    {
        BuildOrderFileTest::SetUp();
        PreferencesFile::putPreference(QStringLiteral("order-file-dir"), mediaBase());
        m_lab = test::makeTestLab();
        AppState::setLab(m_lab, m_lab->getLabID(), QStringLiteral("Test Lab"));
        m_project = ImageProject::createProject(QStringLiteral("Wedding"));
        // A fatal failure in SetUp() skips the test body but not TearDown(), which therefore has
        // to cope with a null m_project.
        ASSERT_TRUE(m_project);
        ASSERT_TRUE(m_project->getOrderedImagesGroup());
        AppState::setProject(m_project.get());
        const QStringList filed{"g.jpg", "c.jpg", "k.jpg", "a.jpg", "l.jpg", "m.jpg", "e.jpg",
                                "b.jpg", "j.jpg", "d.jpg", "i.jpg", "f.jpg", "h.jpg"};
        for (qsizetype index = 0; index < filed.size(); ++index) {
            const QString name = filed.at(index);
            const QString original = m_originals.filePath(name);
            ASSERT_TRUE(test::writeNoiseJpeg(original, 500, static_cast<quint32>(index)));
            auto image
                = std::make_shared<ImageData>(m_project->getProjectDir(), name, original, 1, m_project.get());
            // Padded to two digits, key-00 to key-12, so that sorting the keys as text gives the
            // filing order: g.jpg has key-00 and a.jpg has key-03.
            image->setImageID(QStringLiteral("key-%1").arg(index, 2, 10, QLatin1Char('0')));
            // As an import does: the original's own size.
            image->setHighResOriginalSize(ImageDimensions::getImageDimensions(original));
            auto crop = std::make_shared<CropSet>(CropSet::getNewId(),
                                                  std::make_shared<QRectF>(0.1, 0.1, 0.8, 0.8),
                                                  CropSet::CROP_HORIZONTAL,
                                                  CropSet::PARENT_EDIT_ORDER,
                                                  0.0,
                                                  1);
            image->addCropSet(crop, false);
            m_project->addImage(image, false);
            // m.jpg is filed but not ordered, so it must not turn up in any of the lists.
            if (name != QLatin1String("m.jpg"))
                order().updateQty(image, crop, m_lab->getImageSize(QStringLiteral("4x6")), 1, false);
            m_images.insert(name, image);
        }
        ImageGroup &all = m_project->getAllGroup();
        // The arguments after the image are its new neighbours, before and after it. Here h.jpg
        // goes in front of the first image.
        all.moveImage(m_images.value("h.jpg"), nullptr, m_project->getList().front());
        // By now f.jpg is last, as h.jpg has left the end, and g.jpg goes behind it. The ordered
        // images then read h c k a l e b j d i f g.
        all.moveImage(m_images.value("g.jpg"), m_project->getList().back(), nullptr);
    }

    void TearDown() override
    {
        // Saves still under way use the project, so they have to end before it is destroyed.
        if (m_project)
            m_project->waitForSaves();
        // AppState has a plain pointer to the project, so it is cleared before the project is
        // released.
        AppState::resetForTests();
        m_project.reset();
        BuildOrderFileTest::TearDown();
    }

    Order &order() const { return *m_project->getCurrentOrder(); }

    // The image names in the order the case's source lists them.
    QStringList namesInSource()
    {
        const ImageOrderCase &row = GetParam();
        switch (row.source) {
        case ImageOrderSource::LabDocument: {
            OrderData data;
            // This document names the images by key, so the keys are translated before they are
            // compared.
            return namesForKeys(imageInfoNames(*order().getLabOrderXml(*m_project, data, row.jobType)));
        }
        case ImageOrderSource::ProjectOrderFile: {
            // Writes the order file that is loaded from disk just below; without it the file would
            // not reflect the order as it stands now.
            order().saveOrderManually();
            pugi::xml_document document;
            const QString file = m_project->getOrderFile(m_project->getCurrentOrderNumber());
            EXPECT_TRUE(document.load_file(QFile::encodeName(file).constData())) << file.toStdString();
            return namesForKeys(imageInfoNames(document));
        }
        // Both cases need a finished part, so they leave the switch and share the one build below.
        case ImageOrderSource::PartOrderDocument:
        case ImageOrderSource::PartEntries:
            break;
        }
        m_user->answer(QStringLiteral("Order Created Successfully"), choose(1));
        m_data = std::make_shared<OrderData>(test::OrderDataBuilder(m_lab, order()).build());
        std::make_shared<BuildOrderFile>(false, m_data, nullptr, &order())->run();
        const QString part = mediaBase() + QStringLiteral("/Wedding/OrderFile_Part1.zip");
        // No translation of keys here: the document inside a part already has image names in place
        // of the ids.
        if (row.source == ImageOrderSource::PartOrderDocument)
            return imageInfoNames(*orderXmlIn(part));
        const test::OutsideToolRun listing = test::runOutsideTool(QStringLiteral("zipinfo"), {"-1", part});
        QStringList entries = listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Leaves the images alone, in the sequence in which they were put into the archive.
        entries.removeAll(QStringLiteral("order.xml"));
        return entries;
    }

    QStringList namesForKeys(const QStringList &keys) const
    {
        QStringList names;
        for (const QString &key : keys) {
            const std::shared_ptr<ImageData> image = m_project->getImageData(key);
            // A key without an image stays in the list as readable text, so the comparison fails
            // and shows which key it was.
            names.append(image ? image->getName() : QStringLiteral("unknown key ") + key);
        }
        return names;
    }

    std::shared_ptr<OrvelLab> m_lab;
    std::unique_ptr<ImageProject> m_project;
    QTemporaryDir m_originals;
    // By file name, so that SetUp() can pick the images it rearranges.
    QHash<QString, std::shared_ptr<ImageData>> m_images;
};

TEST_P(ImageOrderTest, TheLabAndTheProjectSeeTheImagesInTheOrderTheirJobTypeAndSettingAsk)
{
    const ImageOrderCase &row = GetParam();
    // Set before namesInSource(), which creates the documents that depend on it.
    StudioPreferences::setSortOptionCurrentlySelected(QString::fromLatin1(row.sortOption));
    // The filing order from SetUp() without m.jpg, which is not ordered.
    const QStringList inserted{"g.jpg", "c.jpg", "k.jpg", "a.jpg", "l.jpg", "e.jpg",
                               "b.jpg", "j.jpg", "d.jpg", "i.jpg", "f.jpg", "h.jpg"};
    const QStringList byName{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg",
                             "g.jpg", "h.jpg", "i.jpg", "j.jpg", "k.jpg", "l.jpg"};
    // Equals the list of inserted names with h.jpg moved to the front and g.jpg to the end.
    const QStringList orderedImages{"h.jpg", "c.jpg", "k.jpg", "a.jpg", "l.jpg", "e.jpg",
                                    "b.jpg", "j.jpg", "d.jpg", "i.jpg", "f.jpg", "g.jpg"};
    const QStringList &expected = row.expected == ExpectedImageOrder::Inserted ? inserted
                                  : row.expected == ExpectedImageOrder::ByName ? byName
                                                                               : orderedImages;

    // Joined into one string each, so a failure prints the two sequences as two lines that are
    // easy to compare.
    EXPECT_EQ(namesInSource().join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
}

constexpr char kAlphaNumeric[] = "sort_images_alpha_numeric";

// The sort setting has an effect on the lab document with an empty or "standard" job type and on
// the order document in a part. It has none with "proofs" or a null job type, nor on the project's
// own order file. The entries of a part stay in filing order even when the document beside them
// follows Ordered Images, so the two sequences within one archive may differ.
INSTANTIATE_TEST_SUITE_P(
    Sources,
    ImageOrderTest,
    ::testing::Values(
        ImageOrderCase{"proofs", ImageOrderSource::LabDocument, QStringLiteral("proofs"), kAlphaNumeric,
                       ExpectedImageOrder::Inserted},
        ImageOrderCase{"proofsWithOrderedImages", ImageOrderSource::LabDocument, QStringLiteral("proofs"),
                       Order::SORT_VIA_ORDERED_IMAGES, ExpectedImageOrder::Inserted},
        ImageOrderCase{"noJobType", ImageOrderSource::LabDocument, QString(), kAlphaNumeric,
                       ExpectedImageOrder::Inserted},
        ImageOrderCase{"noJobTypeWithOrderedImages", ImageOrderSource::LabDocument, QString(),
                       Order::SORT_VIA_ORDERED_IMAGES, ExpectedImageOrder::Inserted},
        ImageOrderCase{"emptyJobType", ImageOrderSource::LabDocument, QStringLiteral(""), kAlphaNumeric,
                       ExpectedImageOrder::ByName},
        ImageOrderCase{"standard", ImageOrderSource::LabDocument, QStringLiteral("standard"), kAlphaNumeric,
                       ExpectedImageOrder::ByName},
        ImageOrderCase{"standardWithOrderedImages", ImageOrderSource::LabDocument, QStringLiteral("standard"),
                       Order::SORT_VIA_ORDERED_IMAGES, ExpectedImageOrder::OrderedImages},
        ImageOrderCase{"partDocument", ImageOrderSource::PartOrderDocument, QString(), kAlphaNumeric,
                       ExpectedImageOrder::ByName},
        ImageOrderCase{"partDocumentWithOrderedImages", ImageOrderSource::PartOrderDocument, QString(),
                       Order::SORT_VIA_ORDERED_IMAGES, ExpectedImageOrder::OrderedImages},
        ImageOrderCase{"partEntries", ImageOrderSource::PartEntries, QString(),
                       Order::SORT_VIA_ORDERED_IMAGES, ExpectedImageOrder::Inserted},
        ImageOrderCase{"projectOrderFile", ImageOrderSource::ProjectOrderFile, QString(), kAlphaNumeric,
                       ExpectedImageOrder::Inserted},
        ImageOrderCase{"projectOrderFileWithOrderedImages", ImageOrderSource::ProjectOrderFile, QString(),
                       Order::SORT_VIA_ORDERED_IMAGES, ExpectedImageOrder::Inserted}),
    [](const ::testing::TestParamInfo<ImageOrderCase> &row) { return std::string(row.param.label); });

} // namespace
} // namespace orvella
