/*
 * Exercises the template library: which folders count as templates, how their descriptions are
 * read, how labs, withdrawal lists and user groups narrow what is shown, and how a default print
 * size is found. Tests write plain files into a temporary library, build group objects over them
 * and compare the shown names. Groups are XML files in the library's Groups folder that refer to
 * templates by folder name, so several tests read them again from disk to tell what is stored from
 * what is shown. The withdrawal lists are set through a static call and outlive a test's objects,
 * so the fixture empties them at both ends.
 */
#include "base/settings/DataHome.h"
#include "canvas/TemplateDesigner.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/DefaultSizeSax.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/TemplateGroup.h"
#include "templates/UngroupedTemplateGroup.h"

#include "support/CatalogueText.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include "base/AppState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// A library in the temporary data home, templates written as folders of description, layout and
// thumbnail.
class TemplateLibrary : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        AppState::resetForTests();
        // Reading a document without entries empties the lists, so a withdrawal from an earlier
        // test cannot hide a template in this one.
        withdraw({}, {});
    }
    void TearDown() override
    {
        withdraw({}, {});
        AppState::resetForTests();
        TempHomeTest::TearDown();
    }

    static QString library() { return DataHome::getDigitalTemplateDir(); }

    // The description lines are, in order, name, aspect ratio, number of images and lab id.
    // Calling this again with the same folder overwrites its three files, which the test of
    // unreadable description lines uses to run its cases in one folder.
    QString writeTemplate(const QString &folder, const QString &description, const QByteArray &xml = "<DigitalTemplate/>")
    {
        const QString path = QDir(library()).filePath(folder);
        QDir().mkpath(path);
        writeTo(QDir(path).filePath(QStringLiteral("description.txt")), description.toUtf8());
        writeTo(QDir(path).filePath(QStringLiteral("template.xml")), xml);
        writeTo(QDir(path).filePath(QStringLiteral("thumb.jpg")), "jpeg");
        return path;
    }

    // WriteOnly truncates, so nothing of a longer old text survives a rewrite. A failed
    // ASSERT_TRUE returns from this helper, not from the test that called it, and it needs a
    // function returning void.
    static void writeTo(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Templates are given by folder name and groups by file name. The names go into the XML
    // unescaped, so they must not contain markup characters such as <.
    static void withdraw(const QStringList &templates, const QStringList &groups)
    {
        QByteArray xml = "<lab-template-info>";
        for (const QString &name : templates)
            xml += "<remove-template>" + name.toUtf8() + "</remove-template>";
        for (const QString &name : groups)
            xml += "<remove-group>" + name.toUtf8() + "</remove-group>";
        xml += "</lab-template-info>";
        pugi::xml_document document;
        ASSERT_TRUE(document.load_buffer(xml.constData(), std::size_t(xml.size())));
        AllTemplatesGroup::readWithdrawnLists(document);
    }

    // Keeps the order and the repeats of the list, so comparisons check both.
    static QStringList names(const TemplateList &records)
    {
        QStringList shown;
        for (const auto &record : records)
            shown.append(record->getName());
        return shown;
    }
};

// Folders 100 and 200 are complete. Folder 300 has a description alone, 400 loses its thumbnail,
// 500 is empty, and the last template.xml lies in the library folder itself; none of these may be
// listed.
TEST_F(TemplateLibrary, OnlyDirectSubFoldersHoldingTemplateXmlAndThumbnailAreTemplates)
{
    writeTemplate(QStringLiteral("200"), QStringLiteral("Second\n1.25\n2\n\n"));
    writeTemplate(QStringLiteral("100"), QStringLiteral("First\n0.8\n1\n\n"));
    QDir().mkpath(QDir(library()).filePath(QStringLiteral("300")));
    writeTo(QDir(library()).filePath(QStringLiteral("300/description.txt")), "No Layout\n1.0\n1\n\n");
    QFile::remove(QDir(writeTemplate(QStringLiteral("400"), QStringLiteral("No Thumbnail\n1.0\n1\n\n"))).filePath(QStringLiteral("thumb.jpg")));
    QDir().mkpath(QDir(library()).filePath(QStringLiteral("500")));
    writeTo(QDir(library()).filePath(QStringLiteral("template.xml")), "<DigitalTemplate/>");

    const AllTemplatesGroup all{QString()};
    // Folder 200 was written before 100, yet First is listed first, so the order does not follow
    // creation.
    EXPECT_EQ(names(all.getGroupList()), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    EXPECT_EQ(all.toString(), QStringLiteral("All Templates"));
}

// Reading stops at the first line that does not parse. In the "Named" case "wide" is no number, so
// the ratio stays 0.0 and the readable 3 and 5 after it are not used; in the "Short" case the text
// ends after 0.8, so the count stays 0.
TEST_F(TemplateLibrary, DescriptionLinesThatDoNotReadKeepTheValuesBeforeThem)
{
    struct Case
    {
        const char *text;
        QString name;
        double ratio;
        int images;
        QString labId;
    };
    const Case cases[] = {
        {"Wedding\n1.25\n3\n5\n", QStringLiteral("Wedding"), 1.25, 3, QStringLiteral("5")},
        {"", QString(), 0.0, 0, QStringLiteral("")},
        {"Named\nwide\n3\n5\n", QStringLiteral("Named"), 0.0, 0, QStringLiteral("")},
        {"Short\n0.8", QStringLiteral("Short"), 0.8, 0, QStringLiteral("")},
    };
    for (const Case &c : cases) {
        const DigitalTemplateThumb record(writeTemplate(QStringLiteral("t"), QString::fromUtf8(c.text)));
        EXPECT_EQ(record.getName(), c.name) << c.text;
        // Qt treats a null string as equal to an empty one, so the comparison above cannot tell
        // them apart. An empty description must leave the name null.
        EXPECT_EQ(record.getName().isNull(), c.name.isNull()) << c.text;
        EXPECT_EQ(record.getAspectRatio(), c.ratio) << c.text;
        EXPECT_EQ(record.getNumImages(), c.images) << c.text;
        EXPECT_EQ(record.getLabID(), c.labId) << c.text;
    }
}

// A filter matches the template's ratio or its reciprocal, so both orientations of one shape are
// found: 1 / 1.25 = 0.8.
TEST_F(TemplateLibrary, RatioAndCountFiltersMatchReciprocalsAndZeroMeansAny)
{
    const DigitalTemplateThumb portrait(writeTemplate(QStringLiteral("p"), QStringLiteral("P\n1.25\n3\n\n")));
    EXPECT_TRUE(portrait.matchesAspectRatio(0.8));
    EXPECT_TRUE(portrait.matchesAspectRatio(1.25));
    EXPECT_TRUE(portrait.matchesAspectRatio(0.0));
    EXPECT_FALSE(portrait.matchesAspectRatio(1.0));
    EXPECT_TRUE(portrait.matchesNumberOfImages(0));
    EXPECT_TRUE(portrait.matchesNumberOfImages(3));
    EXPECT_FALSE(portrait.matchesNumberOfImages(2));
    // Zero means any on the filter's side only. A template that itself states 0.0 and 0 does not
    // match the filters 0.8 and 3.
    const DigitalTemplateThumb any(writeTemplate(QStringLiteral("a"), QStringLiteral("A\n0.0\n0\n\n")));
    EXPECT_FALSE(any.matchesAspectRatio(0.8));
    EXPECT_FALSE(any.matchesNumberOfImages(3));
}

TEST_F(TemplateLibrary, ALabsTemplateShowsOnlyUnderItsLabAndItsGroupEntryStays)
{
    writeTemplate(QStringLiteral("own"), QStringLiteral("Own\n1.0\n1\n\n"));
    writeTemplate(QStringLiteral("lab5"), QStringLiteral("Lab Five\n1.0\n1\n5\n"));
    // The path outlives the block below, while the group and the view for lab 5 end with it. The
    // later checks therefore rest on what was written to disk.
    QString groupFile;
    {
        const AllTemplatesGroup underFive(QStringLiteral("5"));
        // The fourth description line decides. "Lab Five" carries id 5 and shows for lab 5 alone,
        // while "Own" leaves the line empty and shows for both labs and without one.
        EXPECT_EQ(names(underFive.getGroupList()), (QStringList{QStringLiteral("Lab Five"), QStringLiteral("Own")}));
        const IoResult<std::shared_ptr<TemplateGroup>> group = TemplateGroup::create(QStringLiteral("Mine"), underFive);
        ASSERT_TRUE(group.ok());
        // There is no separate save step: adding members also updates the group file, which is
        // read again below.
        group.value()->addAll(underFive.getGroupList());
        groupFile = group.value()->getGroupFile();
    }
    const AllTemplatesGroup underSeven(QStringLiteral("7"));
    EXPECT_EQ(names(underSeven.getGroupList()), QStringList{QStringLiteral("Own")});
    const AllTemplatesGroup withoutLab{QString()};
    EXPECT_EQ(names(withoutLab.getGroupList()), QStringList{QStringLiteral("Own")});
    // Read for lab 7, the group leaves the other lab's template out of its list, but the entry
    // must stay in the file. Otherwise working with one lab would cost the group its members from
    // another.
    const IoResult<std::shared_ptr<TemplateGroup>> reread = TemplateGroup::read(groupFile, underSeven);
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(names(reread.value()->getGroupList()), QStringList{QStringLiteral("Own")});
    QFile file(groupFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<DigitalTemplateThumb>lab5</DigitalTemplateThumb>"));
}

TEST_F(TemplateLibrary, WithdrawnTemplatesAndGroupFilesAreHidden)
{
    writeTemplate(QStringLiteral("kept"), QStringLiteral("Kept\n1.0\n1\n\n"));
    writeTemplate(QStringLiteral("gone"), QStringLiteral("Gone\n1.0\n1\n\n"));
    TemplateDesigner designer(nullptr, QSize(600, 600));
    designer.openTemplateGroups();
    // Creating a group writes its file but does not enter it among the designer's user groups. The
    // reset further down finds it on disk.
    const IoResult<std::shared_ptr<TemplateGroup>> named
        = TemplateGroup::create(QStringLiteral("Named"), *designer.getAllTemplatesGroup());
    ASSERT_TRUE(named.ok());
    named.value()->addAll(designer.getAllTemplatesGroup()->getGroupList());
    const IoResult<std::shared_ptr<TemplateGroup>> hidden
        = TemplateGroup::create(QStringLiteral("Hidden"), *designer.getAllTemplatesGroup());
    ASSERT_TRUE(hidden.ok());

    // The group is withdrawn by the name of its file, not by its shown name "Hidden". The reset
    // that follows rebuilds the designer's groups under the new lists.
    withdraw({QStringLiteral("gone")}, {QFileInfo(hidden.value()->getGroupFile()).fileName()});
    designer.resetTemplateGroups();
    EXPECT_EQ(names(designer.getAllTemplatesGroup()->getGroupList()), QStringList{QStringLiteral("Kept")});
    ASSERT_EQ(designer.getUserGroups().size(), 1u);
    EXPECT_EQ(designer.getUserGroups().front()->getGroupName(), QStringLiteral("Named"));
    // "Named" was given both templates before the withdrawal, so a withdrawn template must also
    // vanish from groups that already hold it.
    EXPECT_EQ(names(designer.getUserGroups().front()->getGroupList()), QStringList{QStringLiteral("Kept")});
}

TEST_F(TemplateLibrary, AGroupsSaveTemporaryGoesAtTheGroupsLoadingAndIsNeverReadAsAGroup)
{
    writeTemplate(QStringLiteral("kept"), QStringLiteral("Kept\n1.0\n1\n\n"));
    TemplateDesigner designer(nullptr, QSize(600, 600));
    designer.openTemplateGroups();
    const IoResult<std::shared_ptr<TemplateGroup>> named
        = TemplateGroup::create(QStringLiteral("Named"), *designer.getAllTemplatesGroup());
    ASSERT_TRUE(named.ok());
    named.value()->addAll(designer.getAllTemplatesGroup()->getGroupList());
    // The first leftover below is a complete group, so if it were read, a second group called
    // "Named" would appear. The other breaks off inside an element and could not be parsed at all.
    const QString file = named.value()->getGroupFile();
    // A whole copy that a kill kept from its rename, and one cut short.
    ASSERT_TRUE(QFile::copy(file, file + QStringLiteral(".orvella-tmp-AbCdEf")));
    QFile half(QFileInfo(file).path() + QStringLiteral("/1.xml.orvella-tmp-qWeRtY"));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write("<TemplateGroup><GroupName>");
    half.close();

    designer.resetTemplateGroups();
    ASSERT_EQ(designer.getUserGroups().size(), 1u);
    EXPECT_EQ(designer.getUserGroups().front()->getGroupName(), QStringLiteral("Named"));
    // Skipping the leftovers is not enough: loading must delete them, so that the folder holds the
    // group's own file and nothing else.
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
}

TEST_F(TemplateLibrary, TwoGroupsMadeInOneMillisecondGetTwoFilesThatXmllintReads)
{
    writeTemplate(QStringLiteral("1700000000001"), QStringLiteral("A & B\n1.0\n1\n\n"));
    const AllTemplatesGroup all{QString()};
    // Equal names created in direct succession must still get separate files, or the second group
    // would overwrite the first. The name contains < and >, so it reads back intact only if it was
    // escaped when written.
    const IoResult<std::shared_ptr<TemplateGroup>> first = TemplateGroup::create(QStringLiteral("Weddings <2>"), all);
    const IoResult<std::shared_ptr<TemplateGroup>> second = TemplateGroup::create(QStringLiteral("Weddings <2>"), all);
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    EXPECT_NE(first.value()->getGroupFile(), second.value()->getGroupFile());
    first.value()->addAll(all.getGroupList());
    // The repeated call must change nothing: addAll skips a template the group already holds, and
    // the count taken from the file below is 1.
    first.value()->addAll(all.getGroupList());

    const QString file = first.value()->getGroupFile();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(library()).filePath(QStringLiteral("Groups")));
    // An outside parser reads the file here, so a mistake shared by the program's own writer and
    // reader cannot go unnoticed.
    EXPECT_EQ(test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}).exitCode, 0);
    const test::OutsideToolRun name = test::runOutsideTool(
        QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("string(/TemplateGroup/GroupName)"), file});
    EXPECT_EQ(name.output.trimmed(), QStringLiteral("Weddings <2>"));
    const test::OutsideToolRun members = test::runOutsideTool(
        QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("count(/TemplateGroup/DigitalTemplateThumb)"), file});
    EXPECT_EQ(members.output.trimmed(), QStringLiteral("1"));
    // The member is stored as its folder name, 1700000000001, and not as the shown name "A & B",
    // so a group does not depend on what a template is called.
    const test::OutsideToolRun member = test::runOutsideTool(
        QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("string(/TemplateGroup/DigitalTemplateThumb)"), file});
    EXPECT_EQ(member.output.trimmed(), QStringLiteral("1700000000001"));
}

TEST_F(TemplateLibrary, GroupEntriesNeverReachOutsideTheLibraryAndDuplicatesRepeat)
{
    writeTemplate(QStringLiteral("t1"), QStringLiteral("T1\n1.0\n1\n\n"));
    const AllTemplatesGroup all{QString()};
    const QString file = QDir(library()).filePath(QStringLiteral("Groups/1.xml"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Four entries give two results. The path ../../t1 is cut down to its last part and finds the
    // library's own t1, the plain t1 finds it again, and the missing and the empty entry are
    // dropped. Reading keeps the repeat, unlike addAll.
    writeTo(file,
            "<TemplateGroup><GroupName>G</GroupName><DigitalTemplateThumb>../../t1</DigitalTemplateThumb>"
            "<DigitalTemplateThumb>t1</DigitalTemplateThumb><DigitalTemplateThumb>missing</DigitalTemplateThumb>"
            "<DigitalTemplateThumb/></TemplateGroup>");
    const IoResult<std::shared_ptr<TemplateGroup>> group = TemplateGroup::read(file, all);
    ASSERT_TRUE(group.ok());
    EXPECT_EQ(group.value()->getGroupName(), QStringLiteral("G"));
    EXPECT_EQ(names(group.value()->getGroupList()), (QStringList{QStringLiteral("T1"), QStringLiteral("T1")}));
    // A file that breaks off inside an element must be reported as an error, not returned as a
    // group without members.
    writeTo(file, "<TemplateGroup><GroupName>");
    EXPECT_FALSE(TemplateGroup::read(file, all).ok());
}

TEST_F(TemplateLibrary, UngroupedHoldsWhatNoUserGroupHoldsInLibraryOrder)
{
    writeTemplate(QStringLiteral("a"), QStringLiteral("A\n1.0\n1\n\n"));
    writeTemplate(QStringLiteral("b"), QStringLiteral("B\n1.0\n1\n\n"));
    writeTemplate(QStringLiteral("c"), QStringLiteral("C\n1.0\n1\n\n"));
    TemplateDesigner designer(nullptr, QSize(600, 600));
    designer.openTemplateGroups();
    AllTemplatesGroup &all = *designer.getAllTemplatesGroup();
    IoResult<std::shared_ptr<TemplateGroup>> group = TemplateGroup::create(QStringLiteral("G"), all);
    ASSERT_TRUE(group.ok());
    group.value()->addAll({all.getDigitalTemplateThumb(QStringLiteral("b"))});
    // The ungrouped list is worked out from the designer's user groups, so the new group has to be
    // entered there by hand before that list is built.
    designer.getUserGroups().push_back(group.value());
    const UngroupedTemplateGroup ungrouped(designer);
    EXPECT_EQ(names(ungrouped.getGroupList()), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));

    // The two removals differ. After removeAll the template is gone from the shown list but can
    // still be looked up by folder name; after removeTemplate the lookup gives null as well.
    all.removeAll({all.getDigitalTemplateThumb(QStringLiteral("a"))});
    EXPECT_EQ(names(all.getGroupList()), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_NE(all.getDigitalTemplateThumb(QStringLiteral("a")), nullptr);
    all.removeTemplate(*all.getDigitalTemplateThumb(QStringLiteral("c")));
    EXPECT_EQ(all.getDigitalTemplateThumb(QStringLiteral("c")), nullptr);
}

TEST_F(TemplateLibrary, DefaultPrintSizeIsTheLabsSizeOfTheLastElement)
{
    const std::shared_ptr<OrvelLab> lab = test::labFromCatalogueText(QStringLiteral(
        "<catalogue><lab-id>5</lab-id><print><width>8</width><height>10</height><price>1.0</price><id>s810</id></print>"
        "</catalogue>"));
    ASSERT_NE(lab, nullptr);
    // The project needs its lab before the lookup, because the id in a layout is resolved among
    // that lab's sizes.
    ImageProject project(pathInHome(QStringLiteral("project")));
    project.setLab(lab);
    // The layout names two sizes and the last one counts: "none" is superseded by "s810", which
    // the catalogue above lists.
    const QString named = writeTemplate(
        QStringLiteral("named"), QStringLiteral("N\n1.0\n1\n\n"),
        "<DigitalTemplate><DefaultPrintSize>none</DefaultPrintSize><DefaultPrintSize>s810</DefaultPrintSize></DigitalTemplate>");
    const std::shared_ptr<ImageSize> size = DefaultSizeSax::getDefaultPrintSize(project, named);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->getID(), QStringLiteral("s810"));
    // Having no default is an ordinary result: a layout without the element and a folder that does
    // not exist both give null.
    EXPECT_EQ(DefaultSizeSax::getDefaultPrintSize(project, writeTemplate(QStringLiteral("plain"), QStringLiteral("P"))), nullptr);
    EXPECT_EQ(DefaultSizeSax::getDefaultPrintSize(project, pathInHome(QStringLiteral("nowhere"))), nullptr);
}

} // namespace
} // namespace orvella
