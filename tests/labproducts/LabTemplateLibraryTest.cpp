/*
 * The tests check how a lab's templates are found on disk, sorted into groups and handed to the
 * designer. The fixture makes lab 42 current and writes template folders and group files;
 * AllLabTemplatesGroup then lists the templates, and LabTemplateGroup resolves the entries of a
 * group file against that list. Which lab is current is shared state that decides what a group
 * keeps, so it is set up after the canvas fixture and cleared before it. The last test covers lab
 * canvases, which ignore a command that a plain canvas obeys.
 */
#include "base/AppState.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "labproducts/AllLabTemplatesGroup.h"
#include "labproducts/LabDigitalCanvas.h"
#include "labproducts/LabTemplateGroup.h"
#include "templates/DigitalTemplateThumb.h"

#include "support/CanvasFixture.h"
#include "support/LabTemplatesFixture.h"
#include "base/settings/DataHome.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The second base is protected: the tests derive from this class and can use its helpers, but
// outside code can't reach them through the fixture.
class LabTemplateLibraryTest : public test::CanvasFixture, protected test::LabTemplatesFixture
{
protected:
    void SetUp() override
    {
        // The base has to run first, because installLab is given the project that the canvas
        // fixture holds.
        CanvasFixture::SetUp();
        installLab(m_project.get());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so that no lab stays current while the project is
        // torn down or when the next test starts.
        makeLabCurrent(nullptr);
        CanvasFixture::TearDown();
    }

    // Keeps the order of the records, so comparing the result checks the sorting along with the
    // contents.
    static QStringList names(const TemplateList &records)
    {
        QStringList shown;
        for (const auto &record : records)
            shown.append(record->getName());
        return shown;
    }
};

TEST_F(LabTemplateLibraryTest, TheLabsFoldersLieInTheLabsFolderOfTheDataHome)
{
    const QString labs = DataHome::getOrvellaLabDirs();
    // cleanPath evens out doubled and trailing slashes. The two folders have different parents:
    // templates lie under "42/LID42_Templates", groups under "LID42_Templates" directly in the
    // labs folder.
    EXPECT_EQ(QDir::cleanPath(labTemplateDir()), QDir::cleanPath(labs + QStringLiteral("/42/LID42_Templates")));
    EXPECT_EQ(QDir::cleanPath(AllLabTemplatesGroup::getLabGroupsDir(QStringLiteral("42"))),
              QDir::cleanPath(labs + QStringLiteral("/LID42_Templates/Groups")));
    EXPECT_TRUE(QFileInfo(labTemplateDir()).isDir());
    // A lab id from the catalogue never names a folder outside the labs folder.
    for (const QString &id : {QString(), QStringLiteral(".."), QStringLiteral("../x"), QStringLiteral("a/b")}) {
        // The result is null for a refused id, including the empty one, so a caller must check for
        // that before building a path from it.
        EXPECT_TRUE(AllLabTemplatesGroup::getLabTemplateDir(id).isNull()) << id.toStdString();
        EXPECT_TRUE(AllLabTemplatesGroup::getLabGroupsDir(id).isNull()) << id.toStdString();
        // With a refused id the group can still be constructed and just lists nothing.
        EXPECT_TRUE(AllLabTemplatesGroup(id).getGroupList().empty());
    }
}

TEST_F(LabTemplateLibraryTest, AllTemplatesListsTheLabsFoldersWithATemplateInSortedOrder)
{
    // Written in the order 300, 100, 200, so a listing in order of creation would fail. By name
    // Card would come first; the expected order is that of the folder numbers instead.
    writeLabTemplate(QStringLiteral("300"), QStringLiteral("Card"), 5, 7, 1);
    writeLabTemplate(QStringLiteral("100"), QStringLiteral("Wrap"), 16, 20, 1, QStringLiteral("16x20"));
    writeLabTemplate(QStringLiteral("200"), QStringLiteral("Press Board"), 8, 10, 4);
    // Lies in lab 42's own folder but carries lab id 7, and is left out: the folder alone doesn't
    // make a template the lab's.
    writeLabTemplate(QStringLiteral("250"), QStringLiteral("Other Lab's"), 8, 10, 4, QString(), QStringLiteral("7"));
    // A folder without a template.xml must be skipped and not listed as an empty record.
    QDir().mkpath(QDir(labTemplateDir()).filePath(QStringLiteral("150")));
    QFile::remove(QDir(labTemplateDir()).filePath(QStringLiteral("150/template.xml")));
    // The photographer's own library is not the lab's.
    QDir().mkpath(DataHome::getDigitalTemplateDir() + QStringLiteral("/900"));
    writeBytes(DataHome::getDigitalTemplateDir() + QStringLiteral("/900/template.xml"), "<DigitalTemplate/>");

    AllLabTemplatesGroup all(QStringLiteral("42"));
    EXPECT_EQ(names(all.getGroupList()),
              (QStringList{QStringLiteral("Wrap"), QStringLiteral("Press Board"), QStringLiteral("Card")}));
    EXPECT_EQ(all.toString(), QStringLiteral("All Templates"));
    // Templates are looked up by folder name, not by the name shown to the user.
    ASSERT_NE(all.getDigitalTemplateThumb(QStringLiteral("200")), nullptr);
    EXPECT_EQ(all.getDigitalTemplateThumb(QStringLiteral("200"))->getNumImages(), 4);
}

TEST_F(LabTemplateLibraryTest, GroupsKeepOnlyTheCurrentLabsTemplates)
{
    writeLabTemplate(QStringLiteral("100"), QStringLiteral("Wrap"), 16, 20, 1);
    writeLabTemplate(QStringLiteral("200"), QStringLiteral("Press Board"), 8, 10, 4);
    writeLabTemplate(QStringLiteral("300"), QStringLiteral("Unowned"), 8, 10, 4, QString(), QString());
    AllLabTemplatesGroup all(QStringLiteral("42"));
    // Four entries, of which two survive: "200" as it stands and the long path, which is cut to
    // "100". "missing" has no folder, and "300" was written with an empty lab id.
    const QString file = writeLabGroup(QStringLiteral("1.xml"), QStringLiteral("Boards"),
                                       {QStringLiteral("200"), QStringLiteral("missing"), QStringLiteral("300"),
                                        QStringLiteral("../../42/LID42_Templates/100")});
    // The entries are resolved against the list passed in. The survivors keep the order of the
    // group file, 200 before 100, and not the sorted order of that list.
    const IoResult<std::shared_ptr<TemplateGroup>> group = LabTemplateGroup::read(file, all);
    ASSERT_TRUE(group.ok()) << group.errorMessage().toStdString();
    EXPECT_EQ(group.value()->getGroupName(), QStringLiteral("Boards"));
    EXPECT_EQ(group.value()->getGroupFile(), file);
    // The unowned template and the missing folder are dropped; an entry names a folder by its last
    // component only.
    EXPECT_EQ(names(group.value()->getGroupList()), (QStringList{QStringLiteral("Press Board"), QStringLiteral("Wrap")}));

    // Another current lab matches none of lab 42's templates.
    makeLabCurrent(nullptr);
    // The file and the list are the same as before; only the current lab has changed. Ownership is
    // therefore tested at each read, and a group left with no templates is a success with an empty
    // list, not an error.
    const IoResult<std::shared_ptr<TemplateGroup>> none = LabTemplateGroup::read(file, all);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value()->getGroupList().empty());

    writeBytes(file, "<TemplateGroup><GroupName>");
    // Broken XML is an error, which lets a caller tell it from a group that is merely empty.
    EXPECT_FALSE(LabTemplateGroup::read(file, all).ok());
}

TEST_F(LabTemplateLibraryTest, TheDesignerOpensTheLabsGroupsInNameOrderWithoutEmptyOrBrokenOnes)
{
    writeLabTemplate(QStringLiteral("100"), QStringLiteral("Wrap"), 16, 20, 1);
    writeLabTemplate(QStringLiteral("200"), QStringLiteral("Press Board"), 8, 10, 4);
    writeLabGroup(QStringLiteral("b.xml"), QStringLiteral("Boards"), {QStringLiteral("200")});
    writeLabGroup(QStringLiteral("a.xml"), QStringLiteral("Wraps"), {QStringLiteral("100"), QStringLiteral("200")});
    // The one entry resolves to nothing, so this group reads without error but must not be shown.
    writeLabGroup(QStringLiteral("c.xml"), QStringLiteral("Empty"), {QStringLiteral("missing")});
    writeBytes(QDir(AllLabTemplatesGroup::getLabGroupsDir(QString::fromLatin1(LAB_ID))).filePath(QStringLiteral("d.xml")),
               "<TemplateGroup><GroupName>");

    // A single call fills both parts of the designer, the group of all templates and the list of
    // user groups. The broken d.xml must not stop the others from opening.
    LabTemplateGroup::openLabTemplateGroups(*m_designer, QString::fromLatin1(LAB_ID));

    ASSERT_NE(m_designer->getAllTemplatesGroup(), nullptr);
    EXPECT_EQ(names(m_designer->getAllTemplatesGroup()->getGroupList()),
              (QStringList{QStringLiteral("Wrap"), QStringLiteral("Press Board")}));
    QStringList groups;
    for (const std::shared_ptr<TemplateGroup> &group : m_designer->getUserGroups())
        groups.append(group->getGroupName());
    // The order follows the file names, a.xml before b.xml. By group name Boards would come first.
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Wraps"), QStringLiteral("Boards")}));
}

TEST_F(LabTemplateLibraryTest, AGroupsSaveTemporaryGoesAndIsNeverReadAsAGroup)
{
    writeLabTemplate(QStringLiteral("100"), QStringLiteral("Wrap"), 16, 20, 1);
    writeLabGroup(QStringLiteral("a.xml"), QStringLiteral("Wraps"), {QStringLiteral("100")});
    // Holds a complete, valid group, so if it were read, "Wraps" would be listed twice. The second
    // temporary is cut short, which covers a save that was interrupted.
    writeLabGroup(QStringLiteral("a.xml.orvella-tmp-AbCdEf"), QStringLiteral("Wraps"), {QStringLiteral("100")});
    const QDir groupsFolder(AllLabTemplatesGroup::getLabGroupsDir(QString::fromLatin1(LAB_ID)));
    writeBytes(groupsFolder.filePath(QStringLiteral("b.xml.orvella-tmp-qWeRtY")), "<TemplateGroup><GroupName>");

    LabTemplateGroup::openLabTemplateGroups(*m_designer, QString::fromLatin1(LAB_ID));

    QStringList groups;
    for (const std::shared_ptr<TemplateGroup> &group : m_designer->getUserGroups())
        groups.append(group->getGroupName());
    EXPECT_EQ(groups, QStringList{QStringLiteral("Wraps")});
    // Opening the groups also deletes both temporaries from the disk, the readable one included,
    // and leaves the real file.
    EXPECT_EQ(groupsFolder.entryList(QDir::Files), QStringList{QStringLiteral("a.xml")});
}

TEST_F(LabTemplateLibraryTest, ALabCanvasIgnoresThePopUpsCommands)
{
    // Declared before the canvases that are given its address, so it outlives them.
    TemplateDesigner designer(nullptr, QSize(600, 600));
    // Whether the pop-up's "duplicatelayer" duplicates the canvas's first layer.
    const auto duplicates = [](DigitalCanvas &canvas) {
        // Leaves exactly the first layer selected, so a working command adds one layer and the
        // count tells whether it ran. The canvas must have a layer, as front() on an empty list is
        // undefined.
        canvas.clearSelectedLayers();
        canvas.addSelectedLayer(canvas.getLayers().front().get());
        const std::size_t before = canvas.getLayers().size();
        canvas.actionPerformed(QStringLiteral("duplicatelayer"));
        return canvas.getLayers().size() == before + 1;
    };
    // The plain canvas is the control: it shows that the command works under these very
    // conditions, so the lab canvas's unchanged count means that it was ignored.
    for (const bool lab : {false, true}) {
        DigitalCanvas::Result made = lab ? LabDigitalCanvas::newCanvas(m_project.get(), &designer)
                                         : DigitalCanvas::newCanvas(m_project.get(), &designer);
        ASSERT_TRUE(made.ok()) << made.errorMessage().toStdString();
        DigitalCanvas &canvas = *made.value();
        canvas.addLayer(QRectF(0.1, 0.1, 0.3, 0.3), Qt::yellow);
        EXPECT_EQ(duplicates(canvas), !lab) << lab;
        canvas.flush();
    }
    const QString file = writeLabTemplate(QStringLiteral("100"), QStringLiteral("Wrap"), 16, 20, 2);
    // Opening a template is another way to get a lab canvas than newCanvas, so the same refusal is
    // checked here too.
    DigitalCanvas::Result opened = LabDigitalCanvas::open(&designer, m_project.get(), file);
    ASSERT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
    ASSERT_FALSE(opened.value()->getLayers().empty());
    EXPECT_FALSE(duplicates(*opened.value()));
    // The width comes from the 16 given to writeLabTemplate, which shows that the template's own
    // size was loaded.
    EXPECT_EQ(opened.value()->getCanvasWidth(), 16.0);
    opened.value()->flush();
}

} // namespace
} // namespace orvella
