/*
 * Exercises the plain image group on its own: membership, exclusion between groups, moving,
 * sorting, and the XML form it is written to and read from. Images are filed in a bare project
 * first, because a group read from XML holds only ids and finds the records through that project.
 * Most tests fill their groups before attaching a counter, so that the counts cover just the calls
 * under test. AlbumGroup appears beside the plain group where the two treat duplicates
 * differently.
 */
#include "project/group/ImageGroup.h"

#include "project/ImageProject.h"
#include "project/group/AlbumGroup.h"
#include "project/group/ImageGroupListener.h"
#include "image/ImageData.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"

#include "support/LogCapture.h"
#include "support/RecordExif.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFile>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <map>

namespace orvella {
namespace {

using ImagePtr = ImageGroup::ImagePtr;
using ImageList = ImageGroup::ImageList;

// Keyed by group name, so one counter can listen to several groups at once. The map has no lock,
// so notifications must arrive on the test's own thread.
class GroupChangeCounter : public ImageGroupListener
{
public:
    void groupChanged(ImageGroup &group) override { ++calls[group.getGroupName()]; }
    int count(const QString &name) const
    {
        // Looks the name up instead of indexing, which would insert an entry and is not possible
        // on a const map. A group that never notified counts as 0.
        const auto found = calls.find(name);
        return found == calls.end() ? 0 : found->second;
    }
    std::map<QString, int> calls;
};

// Groups over a bare project that only files the records, so the groups find them by id.
class ImageGroupTest : public test::TempHomeTest
{
protected:
    // The base set-up comes first because the project folder is then made inside the home it
    // prepares.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_folder = pathInHome(QStringLiteral("Orvella/Projects/01022024101010"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_project = std::make_unique<ImageProject>(m_folder);
    }

    // The id keeps the dot of the name, so a.jpg gets id-a.jpg, the form the XML in the tests
    // below must use. The id is set before the record is filed in the project, as groups look
    // records up by it.
    ImagePtr makeImage(const QString &name, const QString &dateShot = QString())
    {
        auto image = std::make_shared<ImageData>(m_folder, name, QString(), 1, m_project.get());
        image->setImageID(QStringLiteral("id-") + name);
        // Without a date argument the record gets no EXIF from here at all, which is how the sort
        // tests obtain missing values.
        if (!dateShot.isNull())
            test::giveExif(*image, {{QStringLiteral("DateTimeOriginal"), dateShot}});
        m_project->addImage(image, false);
        return image;
    }

    static QStringList names(const ImageList &images)
    {
        QStringList result;
        // Empty places show up as <empty> rather than being dropped, so a list with gaps cannot
        // pass for one without.
        for (const ImagePtr &image : images)
            result.append(image ? image->getName() : QStringLiteral("<empty>"));
        return result;
    }

    static pugi::xml_document parse(const QByteArray &xml)
    {
        pugi::xml_document document;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(document.load_buffer(xml.constData(), static_cast<size_t>(xml.size())));
        return document;
    }

    QString writeGroupFile(const QString &name, const QByteArray &xml)
    {
        const QString file = QDir(m_folder).filePath(QStringLiteral("groups/") + name);
        // QFile does not create folders, so groups/ has to exist before the file is opened.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(xml);
        // The QFile is closed and flushed when it goes out of scope here, so the caller can read
        // the whole file by its path.
        return file;
    }

    QString m_folder;
    // Groups get a plain pointer to this project; being locals of the test bodies, they are gone
    // before the fixture releases it.
    std::unique_ptr<ImageProject> m_project;
};

TEST_F(ImageGroupTest, AddingAnImageAlreadyHeldChangesNothingAndSendsNoNotification)
{
    ImageGroup group(QStringLiteral("Clients"), m_project.get());
    GroupChangeCounter listener;
    group.addListener(&listener);
    const ImagePtr a = makeImage(QStringLiteral("a.jpg"));

    group.addImage(a);
    group.addImage(a);
    // Asking for position 0 makes no difference: an image already held is neither inserted again
    // nor moved, and nothing is sent although notification is requested.
    group.addImage(a, true, 0);

    EXPECT_EQ(names(group.getImageDataList()), QStringList{QStringLiteral("a.jpg")});
    EXPECT_EQ(listener.count(QStringLiteral("Clients")), 1);
    EXPECT_TRUE(group.contains(a));
}

TEST_F(ImageGroupTest, AddingToOneOfThreeExclusiveGroupsRemovesItFromTheOtherTwo)
{
    ImageGroup first(QStringLiteral("First"), m_project.get());
    ImageGroup second(QStringLiteral("Second"), m_project.get());
    ImageGroup third(QStringLiteral("Third"), m_project.get());
    const ImagePtr a = makeImage(QStringLiteral("a.jpg"));
    const ImagePtr b = makeImage(QStringLiteral("b.jpg"));
    // Filled before the groups are linked, so that a can be in two groups that later exclude each
    // other.
    second.addImage(a);
    third.addImage(a);
    third.addImage(b);
    // Exclusion is set pair by pair, so three groups that all exclude each other take three calls.
    ImageGroup::makeMutuallyExclusive(true, &first, &second);
    ImageGroup::makeMutuallyExclusive(true, &first, &third);
    ImageGroup::makeMutuallyExclusive(true, &second, &third);
    GroupChangeCounter listener;
    for (ImageGroup *group : {&first, &second, &third})
        group->addListener(&listener);

    first.addImage(a);

    EXPECT_TRUE(first.contains(a));
    EXPECT_FALSE(second.contains(a));
    EXPECT_FALSE(third.contains(a));
    EXPECT_TRUE(third.contains(b));
    EXPECT_EQ(listener.count(QStringLiteral("First")), 1);
    EXPECT_EQ(listener.count(QStringLiteral("Second")), 1);
    EXPECT_EQ(listener.count(QStringLiteral("Third")), 1);
    EXPECT_TRUE(first.isMutuallyExclusive(second));
    EXPECT_TRUE(first.isMutuallyExclusive());

    // Undoes a single pair. third can then take a without first losing it.
    ImageGroup::makeMutuallyExclusive(false, &first, &third);
    third.addImage(a);
    EXPECT_TRUE(first.contains(a));
    EXPECT_FALSE(first.isMutuallyExclusive(third));
}

TEST_F(ImageGroupTest, EveryExclusivePartnerIsToldWhenAnImageIsAdded)
{
    ImageGroup yes(QStringLiteral("Yes"), m_project.get());
    ImageGroup no(QStringLiteral("No"), m_project.get());
    ImageGroup maybe(QStringLiteral("Maybe"), m_project.get());
    ImageGroup elsewhere(QStringLiteral("Elsewhere"), m_project.get());
    const ImagePtr a = makeImage(QStringLiteral("a.jpg"));
    maybe.addImage(a);
    elsewhere.addImage(a);
    ImageGroup::makeMutuallyExclusive(true, &yes, &no);
    ImageGroup::makeMutuallyExclusive(true, &yes, &maybe);
    GroupChangeCounter listener;
    for (ImageGroup *group : {&yes, &no, &maybe, &elsewhere})
        group->addListener(&listener);

    // The false silences only the group that is called; its partners notify regardless, even No,
    // which did not hold the image.
    yes.addImage(a, false);

    EXPECT_FALSE(maybe.contains(a));
    EXPECT_TRUE(elsewhere.contains(a));
    EXPECT_EQ(listener.count(QStringLiteral("Maybe")), 1) << "the group the image left";
    EXPECT_EQ(listener.count(QStringLiteral("No")), 1) << "every exclusive group has the image removed and tells";
    EXPECT_EQ(listener.count(QStringLiteral("Yes")), 0) << "the group itself notifies only when asked";
    EXPECT_EQ(listener.count(QStringLiteral("Elsewhere")), 0);
}

TEST_F(ImageGroupTest, AddImagesNotifiesOnceAndOnlyWhenSomethingWasAppended)
{
    ImageGroup group(QStringLiteral("Group"), m_project.get());
    ImageGroup partner(QStringLiteral("Partner"), m_project.get());
    const ImagePtr a = makeImage(QStringLiteral("a.jpg"));
    const ImagePtr b = makeImage(QStringLiteral("b.jpg"));
    group.addImage(a);
    partner.addImage(a);
    // Linking does not sort out images both groups already hold: a stays in both until an add
    // takes effect.
    ImageGroup::makeMutuallyExclusive(true, &group, &partner);
    GroupChangeCounter listener;
    group.addListener(&listener);
    partner.addListener(&listener);

    group.addImages({a});
    EXPECT_EQ(listener.count(QStringLiteral("Group")), 0);
    EXPECT_TRUE(partner.contains(a)) << "an exclusive group is not touched when nothing was appended";

    // a is already held and the second b is a duplicate, so just one b is appended and one
    // notification goes out.
    group.addImages({a, b, b});
    EXPECT_EQ(names(group.getImageDataList()),
              (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    EXPECT_EQ(listener.count(QStringLiteral("Group")), 1);
    // a was not appended by this call, yet the partner loses it: once something was appended,
    // exclusion covers the images passed in, not just the new ones.
    EXPECT_FALSE(partner.contains(a));
    EXPECT_EQ(listener.count(QStringLiteral("Partner")), 1);
}

TEST_F(ImageGroupTest, RemovingSeveralImagesNotifiesOnlyWhenSomethingWent)
{
    ImageGroup group(QStringLiteral("Group"), m_project.get());
    const ImagePtr a = makeImage(QStringLiteral("a.jpg"));
    const ImagePtr b = makeImage(QStringLiteral("b.jpg"));
    const ImagePtr c = makeImage(QStringLiteral("c.jpg"));
    group.addImages({a, b, c});
    GroupChangeCounter listener;
    group.addListener(&listener);

    // The list may name images in another order than the group's and may contain null; two
    // removals still make one notification.
    group.removeImages({c, a, nullptr});
    // a went with the call above, so nothing is removed and the count stays at 1.
    group.removeImages({a});
    EXPECT_EQ(listener.count(QStringLiteral("Group")), 1);
    group.remove(b, false);
    EXPECT_EQ(listener.count(QStringLiteral("Group")), 1);
    // b is already gone after the silent removal, but the one-image form notifies even when it
    // finds nothing to remove.
    group.remove(b);
    EXPECT_EQ(listener.count(QStringLiteral("Group")), 2) << "the one-image form notifies when asked";
    EXPECT_TRUE(group.getImageDataList().empty());
    group.removeListener(&listener);
    EXPECT_FALSE(group.hasListener(&listener));
}

TEST_F(ImageGroupTest, AnIndexPastTheEndLeavesEmptyPlacesThatReadersAndWritersSkip)
{
    ImageGroup group(QStringLiteral("Group"), m_project.get());
    const ImagePtr a = makeImage(QStringLiteral("a.jpg"));
    const ImagePtr b = makeImage(QStringLiteral("b.jpg"));
    // Position 2 in an empty group first needs places 0 and 1, which are filled with null: empty,
    // empty, a. Inserting b at 0 then shifts the rest back by one.
    group.addImage(a, true, 2);
    group.addImage(b, true, 0);

    EXPECT_EQ(names(group.getImageDataList()),
              (QStringList{QStringLiteral("b.jpg"),
                           QStringLiteral("<empty>"),
                           QStringLiteral("<empty>"),
                           QStringLiteral("a.jpg")}));
    // The id list leaves the gaps out, so it has two entries while the image list has four;
    // positions in the two lists do not correspond.
    EXPECT_EQ(group.getImageList(), (QStringList{QStringLiteral("id-b.jpg"), QStringLiteral("id-a.jpg")}));

    // Has to exist before toXml runs, since the null entries are reported while the document is
    // being built.
    test::LogCapture log;
    const std::unique_ptr<pugi::xml_document> document = group.toXml();
    EXPECT_NE(log.text().find("iData is null!! Group is holding a null image?!"), std::string::npos);
    int written = 0;
    for (const pugi::xml_node name :
         document->document_element().child("image-list").children("image-name")) {
        EXPECT_TRUE(QString::fromUtf8(name.text().get()).startsWith(QStringLiteral("id-")));
        ++written;
    }
    EXPECT_EQ(written, 2);
}

// One move within the group a, b, c, d. The moved image and its neighbours are given by name, and
// a null name stands for no neighbour.
struct MoveCase
{
    const char *label;
    const char *moved;
    const char *previous; // null: none
    const char *next;     // null: none
    QStringList expected;
};

TEST_F(ImageGroupTest, MoveImagePlacesTheImageBetweenItsNeighbours)
{
    // A next image decides the place unless it is the moved image itself; then previous decides.
    // Moving a with previous c and next a gives b, c, a, d. A neighbour that decides but is not in
    // the group sends the image to the front: with next x, c goes first although previous a is
    // present.
    const std::vector<MoveCase> cases{
        {"no previous: first", "c", nullptr, "a", {"c", "a", "b", "d"}},
        {"no next: last", "b", "d", nullptr, {"a", "c", "d", "b"}},
        {"next is the image itself: after previous", "a", "c", "a", {"b", "c", "a", "d"}},
        {"before next", "d", "a", "b", {"a", "d", "b", "c"}},
        {"next outside the group: first", "c", "a", "x", {"c", "a", "b", "d"}},
        {"previous outside and next itself: first", "b", "x", "b", {"b", "a", "c", "d"}},
    };
    std::map<std::string, ImagePtr> images;
    // x is made and filed like the others but never added to the group, so it can serve as a
    // neighbour from outside.
    for (const char *name : {"a", "b", "c", "d", "x"})
        images[name] = makeImage(QString::fromLatin1(name));
    // A misspelt name in the table throws from at() instead of quietly becoming a null image.
    const auto image = [&](const char *name) {
        return name ? images.at(name) : ImagePtr();
    };

    for (const MoveCase &move : cases) {
        SCOPED_TRACE(move.label);
        // A new group for each row, so that no move starts from the order an earlier one left
        // behind.
        ImageGroup group(QStringLiteral("Group"), m_project.get());
        group.addImages({images["a"], images["b"], images["c"], images["d"]});
        GroupChangeCounter listener;
        group.addListener(&listener);

        group.moveImage(image(move.moved), image(move.previous), image(move.next));

        EXPECT_EQ(names(group.getImageDataList()), move.expected);
        EXPECT_EQ(listener.count(QStringLiteral("Group")), 1);
    }
}

TEST_F(ImageGroupTest, MoveImagesMovesTheListAsOneBlock)
{
    std::map<std::string, ImagePtr> images;
    for (const char *name : {"a", "b", "c", "d", "e"})
        images[name] = makeImage(QString::fromLatin1(name));
    ImageGroup group(QStringLiteral("Group"), m_project.get());
    group.addImages({images["a"], images["b"], images["c"], images["d"], images["e"]});

    // Taking a and c out leaves b, d, e; the block then goes in before e, giving b, d, a, c, e.
    group.moveImages({images["a"], images["c"]}, images["d"], images["e"]);
    EXPECT_EQ(names(group.getImageDataList()), (QStringList{"b", "d", "a", "c", "e"}));

    // Next is part of the moved block, so the place after a counts. Without e and b the group is
    // d, a, c, and the block follows a in the order of the argument, e before b, not in the order
    // of the group.
    group.moveImages({images["e"], images["b"]}, images["a"], images["e"]);
    EXPECT_EQ(names(group.getImageDataList()), (QStringList{"d", "a", "e", "b", "c"}));
}

TEST_F(ImageGroupTest, SortGroupByNameUsesNaturalOrderAndTheDirection)
{
    ImageGroup group(QStringLiteral("Group"), m_project.get());
    group.addImages({makeImage(QStringLiteral("img2")),
                     makeImage(QStringLiteral("img10")),
                     makeImage(QStringLiteral("img1"))});
    GroupChangeCounter listener;
    group.addListener(&listener);

    // The first argument picks the key, 0 being the name; the second is the direction, 0 ascending
    // and 1 descending. Numbers in names compare by value: as plain text img10 would come before
    // img2.
    group.sortGroup(0, 1);
    EXPECT_EQ(names(group.getImageDataList()), (QStringList{"img10", "img2", "img1"}));
    group.sortGroup(0, 0);
    EXPECT_EQ(names(group.getImageDataList()), (QStringList{"img1", "img2", "img10"}));
    EXPECT_EQ(listener.count(QStringLiteral("Group")), 2);
}

TEST_F(ImageGroupTest, SortGroupByExifKeyIsStableForMissingValues)
{
    ImageGroup group(QStringLiteral("Group"), m_project.get());
    group.addImages(
        {makeImage(QStringLiteral("c")), makeImage(QStringLiteral("a")), makeImage(QStringLiteral("b"))});
    // Key 1 is the date taken. None of these images has one, so they compare equal, and the order
    // c, a, b survives only because equal images keep their places. The names are out of
    // alphabetical order so that a fallback to names would show.
    group.sortGroup(1, 0);
    EXPECT_EQ(names(group.getImageDataList()), (QStringList{"c", "a", "b"}));
    // The descending direction must not turn equal images round either.
    group.sortGroup(7, 1);
    EXPECT_EQ(names(group.getImageDataList()), (QStringList{"c", "a", "b"}))
        << "an unknown key compares equal";

    ImageGroup dated(QStringLiteral("Dated"), m_project.get());
    // Added latest first, so the ascending sort has to change the order to pass, and the
    // descending one has to change it back.
    dated.addImages({makeImage(QStringLiteral("late"), QStringLiteral("2024:05:01 10:00:00")),
                     makeImage(QStringLiteral("early"), QStringLiteral("2023:01:01 09:00:00"))});
    dated.sortGroup(1, 0);
    EXPECT_EQ(names(dated.getImageDataList()), (QStringList{"early", "late"}));
    dated.sortGroup(1, 1);
    EXPECT_EQ(names(dated.getImageDataList()), (QStringList{"late", "early"}));
}

TEST_F(ImageGroupTest, CompareImagesAnswersZeroForMissingRecords)
{
    const ImagePtr a = makeImage(QStringLiteral("a"));
    // Name key, ascending: the same two numbers sortGroup takes.
    const ImageGroup::CompareImages byName(0, 0);
    EXPECT_EQ(byName.compare(a.get(), nullptr), 0);
    EXPECT_EQ(byName.compare(nullptr, a.get()), 0);
    // The record of b is a temporary, but its shared pointer lives until the whole expression is
    // done, so the raw pointer stays valid during the comparison.
    EXPECT_LT(byName.compare(a.get(), makeImage(QStringLiteral("b")).get()), 0);
}

TEST_F(ImageGroupTest, TheGroupDocumentHoldsNameImagesAndExclusiveGroupsInOrder)
{
    // The name contains characters that XML must escape; it has to come back unchanged after
    // writing and parsing.
    ImageGroup group(QStringLiteral("Clients <A & B>"), m_project.get());
    ImageGroup zeta(QStringLiteral("Zeta"), m_project.get());
    ImageGroup alpha(QStringLiteral("Alpha"), m_project.get());
    // Linked as Zeta, then Alpha, the reverse of the order expected in the document.
    ImageGroup::makeMutuallyExclusive(true, &group, &zeta);
    ImageGroup::makeMutuallyExclusive(true, &group, &alpha);
    group.addImages({makeImage(QStringLiteral("b.jpg")), makeImage(QStringLiteral("a.jpg"))});

    // Goes through bytes and a fresh parse, so the checks apply to what a reader of the file would
    // get and not to the tree in memory.
    const QByteArray xml = XmlDocumentWriter::toBytes(*group.toXml());
    const pugi::xml_document document = parse(xml);
    const pugi::xml_node root = document.document_element();
    EXPECT_STREQ(root.name(), "orvella-group");
    QStringList children;
    for (const pugi::xml_node child : root.children())
        children.append(QString::fromUtf8(child.name()));
    EXPECT_EQ(children, (QStringList{"image-group-name", "image-list", "mutex-groups"}));
    EXPECT_STREQ(root.child("image-group-name").text().get(), "Clients <A & B>");
    QStringList ids;
    for (const pugi::xml_node name : root.child("image-list").children("image-name"))
        ids.append(QString::fromUtf8(name.text().get()));
    // Images keep the order of the group, b before a, because that order is content; the exclusive
    // names below come out sorted.
    EXPECT_EQ(ids, (QStringList{"id-b.jpg", "id-a.jpg"}));
    QStringList mutexes;
    for (const pugi::xml_node name : root.child("mutex-groups").children("mutex"))
        mutexes.append(QString::fromUtf8(name.text().get()));
    EXPECT_EQ(mutexes, (QStringList{"Alpha", "Zeta"}));

    // Built from the root element here, while other tests pass the whole document. The ids resolve
    // because makeImage filed both records in this project.
    const ImageGroup read(document.document_element(), m_project.get());
    EXPECT_EQ(read.getGroupName(), QStringLiteral("Clients <A & B>"));
    EXPECT_EQ(read.getImageList(), ids);
    // Equality looks at the name only, so the ids are compared separately above.
    EXPECT_TRUE(read == group);
}

TEST_F(ImageGroupTest, AGroupFileListingAnIdTwiceOrAnUnknownIdLoadsOneEntryOrNone)
{
    // The records must be filed before the groups are constructed, since ids are resolved during
    // construction and unknown ones are dropped.
    makeImage(QStringLiteral("a.jpg"));
    makeImage(QStringLiteral("b.jpg"));
    // Five entries: b, an unknown id, a, b again, and an empty element. The plain group keeps b
    // and a; the album drops the unknown and the empty one but keeps the second b.
    const pugi::xml_document document
        = parse("<orvella-group><image-group-name>Picks</image-group-name><image-list>"
                "<image-name>id-b.jpg</image-name><image-name>id-unknown</image-name><image-name>id-a.jpg</"
                "image-name>"
                "<image-name>id-b.jpg</image-name><image-name/></image-list><mutex-groups/></orvella-group>");

    const ImageGroup group(document, m_project.get());
    EXPECT_EQ(group.getImageList(), (QStringList{"id-b.jpg", "id-a.jpg"}));

    const AlbumGroup album(document, m_project.get());
    EXPECT_EQ(album.getImageList(), (QStringList{"id-b.jpg", "id-a.jpg", "id-b.jpg"}));
}

TEST_F(ImageGroupTest, AnAlbumGroupMayHoldAnImageTwiceAPlainGroupNever)
{
    const ImagePtr a = makeImage(QStringLiteral("a.jpg"));
    AlbumGroup album(QStringLiteral("Album - Wedding"), m_project.get());
    ImageGroup plain(QStringLiteral("Plain"), m_project.get());
    // The cast gives the list a single pointer type. It also means both groups are called through
    // ImageGroup, so the album's own rule has to hold there too.
    for (ImageGroup *group : {static_cast<ImageGroup *>(&album), &plain}) {
        group->addImage(a);
        group->addImage(a);
    }
    EXPECT_EQ(album.getImageDataList().size(), 2u);
    EXPECT_EQ(plain.getImageDataList().size(), 1u);

    album.remove(a);
    EXPECT_TRUE(album.contains(a)) << "one entry goes per removal";
    album.remove(a);
    EXPECT_FALSE(album.contains(a));
}

TEST_F(ImageGroupTest, SortByFileTakesNameAndOrderFromTheFile)
{
    const ImagePtr a = makeImage(QStringLiteral("a.jpg"));
    const ImagePtr b = makeImage(QStringLiteral("b.jpg"));
    const ImagePtr c = makeImage(QStringLiteral("c.jpg"));
    ImageGroup group(QStringLiteral("All Images"), m_project.get());
    group.addImages({a, b, c});
    GroupChangeCounter listener;
    group.addListener(&listener);

    // A missing file leaves the group as it was and notifies nobody.
    group.sortByFile(QDir(m_folder).filePath(QStringLiteral("groups/missing")), m_project.get());
    EXPECT_EQ(names(group.getImageDataList()), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(listener.count(QStringLiteral("All Images")), 0);

    // The elements are never closed, so parsing fails; the group must then keep its order, and the
    // failure must reach the log.
    const QString broken = writeGroupFile(QStringLiteral("broken"), "<orvella-group><image-list>");
    {
        test::LogCapture log;
        group.sortByFile(broken, m_project.get());
        EXPECT_FALSE(log.text().empty());
    }
    EXPECT_EQ(names(group.getImageDataList()), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));

    // The file decides membership as well as order: b is not listed and drops out, id-nope matches
    // no record and is skipped, and c, a remains.
    const QString file = writeGroupFile(
        QStringLiteral("All Images"),
        "<orvella-group><image-group-name>All "
        "Images</image-group-name><image-list><image-name>id-c.jpg</image-name>"
        "<image-name>id-nope</image-name><image-name>id-a.jpg</image-name></image-list></orvella-group>");
    group.sortByFile(file, m_project.get());
    EXPECT_EQ(names(group.getImageDataList()), (QStringList{"c.jpg", "a.jpg"}));
    EXPECT_FALSE(group.contains(b));
    // The two failed attempts above sent nothing, so the single notification belongs to this file.
    EXPECT_EQ(listener.count(QStringLiteral("All Images")), 1);

    const QString unnamed
        = writeGroupFile(QStringLiteral("unnamed"), "<orvella-group><image-list/></orvella-group>");
    group.sortByFile(unnamed, m_project.get());
    // A file without a name element replaces the name with an empty string that is not null,
    // rather than keeping All Images.
    EXPECT_TRUE(group.getGroupName().isEmpty());
    EXPECT_FALSE(group.getGroupName().isNull());
}

TEST_F(ImageGroupTest, TheFileNameOfAGroupLeavesOutTheTenForbiddenCharacters)
{
    EXPECT_EQ(ImageGroup::safeFileName(QStringLiteral("Clients: May")), QStringLiteral("Clients May"));
    // Ten forbidden characters between eleven letters. They are removed without a substitute, so
    // different names can end up with the same file name.
    EXPECT_EQ(ImageGroup::safeFileName(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j~k")),
              QStringLiteral("abcdefghijk"));
    EXPECT_EQ(ImageGroup::safeFileName(QStringLiteral("Plain name")), QStringLiteral("Plain name"));
}

TEST_F(ImageGroupTest, GroupsAreEqualAndOrderedByTheirNames)
{
    const ImageGroup a(QStringLiteral("Apple"), m_project.get());
    const ImageGroup b(QStringLiteral("apple"), m_project.get());
    // Has no project at all and still equals a, since only the name takes part in the comparison.
    const ImageGroup c(QStringLiteral("Apple"), nullptr);
    EXPECT_TRUE(a == c);
    EXPECT_FALSE(a == b);
    // Case counts: capital A sorts before small a, so Apple and apple are different groups in a
    // fixed order.
    EXPECT_LT(a.compareTo(&b), 0);
    EXPECT_GT(b.compareTo(&a), 0);
    EXPECT_EQ(a.compareTo(&a), 0);
    EXPECT_FALSE(a.isPermanent());
    EXPECT_FALSE(a.isProtected());
}

} // namespace
} // namespace orvella
