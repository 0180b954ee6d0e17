/*
 * Drives the group selector, a column of check boxes that puts an image into project groups and
 * takes it out, with real mouse clicks, and reads the outcome back from the project. One fixture
 * pairs the selector with a plain editor and covers the rows, the ticks and the disabled state.
 * The other adds a light table and an editor that records its setImageData calls, which shows
 * where the editor goes when a box is cleared. Where a test sets an image, the selector already
 * has its project, and the selector's window is exposed before a click is sent.
 */
#include "editor/ImageGroupDisplay.h"

#include "base/settings/ImagePreferences.h"
#include "editor/ImageEditor.h"
#include "framework/MainWindowRoles.h"
#include "framework/TableLayout.h"
#include "image/ImageData.h"
#include "project/group/ImageGroup.h"
#include "shell/ImageMainState.h"

#include "lighttable/LightTablePanelFixture.h"
#include "shell/ImageMain.h"
#include "support/EventWait.h"
#include "support/OrderTestProject.h"
#include "support/ProjectFixture.h"
#include "support/UiDriver.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace orvella {
namespace {

// Clicks a box where a person does: on its indicator.
void clickGroupBox(QCheckBox *box)
{
    // A fatal assertion in a helper returns from the helper alone: a missing box is not clicked
    // and fails the test, but the caller goes on.
    ASSERT_NE(box, nullptr);
    // Without a point QTest clicks the centre, which on a box wider than its text can miss the
    // part that toggles it. A box 22 pixels high is clicked at (8, 11).
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// The names of the boxes from the top down.
QStringList groupBoxesTopDown(const ImageGroupDisplay &selector)
{
    QList<QCheckBox *> boxes = selector.findChildren<QCheckBox *>();
    // findChildren follows the object tree, not the screen, so the boxes are sorted by y. As y is
    // relative to the parent widget, this holds for boxes with a common parent.
    std::sort(
        boxes.begin(), boxes.end(), [](const QCheckBox *a, const QCheckBox *b) { return a->y() < b->y(); });
    // Qt reads a single & in a button's text as a shortcut mark, so the raw text can differ from
    // the group's name. The texts go through test::shownText before they are compared.
    QStringList names;
    for (const QCheckBox *box : boxes)
        names << test::shownText(box->text());
    return names;
}

// The names in the project's own order, which is the order the boxes are expected to have.
QStringList groupDisplayProjectGroups(const ImageProject &project)
{
    QStringList names;
    for (const auto &group : project.getGroups())
        names << group->getGroupName();
    return names;
}

// A new project of the test lab with the images a.jpg and b.jpg, a.jpg in the group Family, and
// the group selector of an editor, shown.
class ImageGroupDisplayTest : public test::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        ImageMain::setLab(test::makeTestLab());
        m_project = ImageProject::createProject(QStringLiteral("Groups"));
        // The lines below dereference the project, so a failed creation must end SetUp here.
        ASSERT_TRUE(m_project);
        m_first = addImage(QStringLiteral("a.jpg"));
        m_second = addImage(QStringLiteral("b.jpg"));
        project().addGroup(QStringLiteral("Family"));
        project().addGroup(QStringLiteral("Kids"));
        group("Family")->addImage(m_first);
        // The selector takes a raw pointer to the editor, so the editor is built first and must
        // outlive it.
        m_editor = std::make_unique<ImageEditor>(nullptr);
        m_selector = std::make_unique<ImageGroupDisplay>(m_editor.get());
        m_selector->resize(200, 300);
        m_selector->show();
        // show() merely asks for the window; clicks need it exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_selector.get()));
    }

    void TearDown() override
    {
        // The reverse of the order in SetUp: the selector goes before the editor it points to, and
        // the project goes last.
        m_selector.reset();
        m_editor.reset();
        m_project.reset();
        ProjectFixture::TearDown();
    }

    // The ID is derived from the name, a.jpg getting id-a.jpg, so images need different names to
    // have different IDs.
    std::shared_ptr<ImageData> addImage(const QString &name)
    {
        auto image
            = std::make_shared<ImageData>(m_project->getProjectDir(), name, QString(), 1, m_project.get());
        image->setImageID(QStringLiteral("id-") + name);
        m_project->addImage(image);
        return image;
    }
    ImageProject &project() const { return *m_project; }
    ImageGroup *group(const QString &name) const { return project().getGroupObjectByName(name); }
    QCheckBox *box(const QString &name) const { return m_selector->getCheckBox(name); }

    std::unique_ptr<ImageProject> m_project;
    std::shared_ptr<ImageData> m_first;
    std::shared_ptr<ImageData> m_second;
    std::unique_ptr<ImageEditor> m_editor;
    std::unique_ptr<ImageGroupDisplay> m_selector;
};

TEST_F(ImageGroupDisplayTest, OneWhiteUnfocusableBoxPerGroupBelowTheTopRow)
{
    // Fetched once and used to the end, so the test also relies on the selector keeping the same
    // layout through every setProject call.
    TableLayout *grid = m_selector->getListGrid();
    // The null name adds no group, so the first pass checks the groups that SetUp left; each later
    // pass adds one more.
    const std::vector<QString> added
        = {QString(), QStringLiteral("Friends"), QStringLiteral("Zebra"), QStringLiteral("Album & Prints")};
    for (const QString &name : added) {
        SCOPED_TRACE(name.toStdString());
        if (!name.isNull())
            project().addGroup(name);
        // The same project is set again on each pass. The rows must be rebuilt and not appended,
        // or the counts below would be too high.
        m_selector->setProject(&project());
        const QStringList groups = groupDisplayProjectGroups(project());
        EXPECT_EQ(groupBoxesTopDown(*m_selector), groups);
        // One top row of height 10 comes before the group rows, so five groups would give six
        // rows.
        ASSERT_EQ(grid->rowCount(), 1 + groups.size());
        EXPECT_EQ(grid->rowSize(0), 10);
        for (int row = 1; row < grid->rowCount(); ++row)
            EXPECT_EQ(grid->rowSize(row), 22) << row;
        for (const QString &groupName : groups) {
            QCheckBox *groupBox = box(groupName);
            ASSERT_NE(groupBox, nullptr) << groupName.toStdString();
            EXPECT_EQ(groupBox->focusPolicy(), Qt::NoFocus);
            EXPECT_EQ(groupBox->palette().color(QPalette::Window), QColor(Qt::white));
            // No image is set yet, so even Family, which holds a.jpg, is unticked.
            EXPECT_FALSE(groupBox->isChecked());
        }
    }

    // Without a project the boxes go, but the top row stays, hence a row count of 1.
    m_selector->setProject(nullptr);
    EXPECT_TRUE(m_selector->findChildren<QCheckBox *>().isEmpty());
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST_F(ImageGroupDisplayTest, BoxesShowTheImagesGroupsAndClicksChangeThem)
{
    m_selector->setProject(&project());
    // A project alone is not enough: the selector is ready once it has an image as well.
    EXPECT_FALSE(m_selector->isReady());
    m_selector->setImage(m_first);
    ASSERT_TRUE(m_selector->isReady());
    for (const auto &projectGroup : project().getGroups())
        EXPECT_EQ(box(projectGroup->getGroupName())->isChecked(), projectGroup->contains(m_first))
            << projectGroup->getGroupName().toStdString();
    // The loop compares the boxes with the project; these two lines pin the values SetUp is known
    // to produce.
    EXPECT_TRUE(box("Family")->isChecked());
    EXPECT_FALSE(box("Kids")->isChecked());

    clickGroupBox(box("Kids"));
    EXPECT_TRUE(group("Kids")->contains(m_first));
    clickGroupBox(box("Family"));
    EXPECT_FALSE(group("Family")->contains(m_first));
    // b.jpg was never in Family, so a click must not have put it there in place of a.jpg.
    EXPECT_FALSE(group("Family")->contains(m_second));

    // The next image's boxes are set without touching any group.
    m_selector->setImage(m_second);
    EXPECT_FALSE(box("Kids")->isChecked());
    EXPECT_TRUE(group("Kids")->contains(m_first));
    EXPECT_FALSE(group("Kids")->contains(m_second));
}

TEST_F(ImageGroupDisplayTest, ImageInTheTrashDisablesEveryBox)
{
    m_selector->setProject(&project());
    m_second->setTrash(true);
    struct Case
    {
        std::shared_ptr<ImageData> image;
        bool enabled;
    };
    // The image outside the trash stands between two turns of the trashed one, so the boxes must
    // be enabled again and then disabled anew.
    for (const Case &c : std::vector<Case>{{m_second, false}, {m_first, true}, {m_second, false}}) {
        SCOPED_TRACE(c.image->getName().toStdString());
        m_selector->setImage(c.image);
        const QList<QCheckBox *> boxes = m_selector->findChildren<QCheckBox *>();
        // With no boxes the loop below would pass without checking anything.
        ASSERT_FALSE(boxes.isEmpty());
        for (const QCheckBox *groupBox : boxes)
            EXPECT_EQ(groupBox->isEnabled(), c.enabled) << groupBox->text().toStdString();
    }
    // The last case left the trashed b.jpg in the selector, so this click meets a disabled box and
    // must change nothing.
    clickGroupBox(box("Kids"));
    EXPECT_FALSE(group("Kids")->contains(m_second));
}

// An editor that only records the images it is asked to show; it asks the main window's light
// table which group it shows.
class GroupDisplayRecordingEditor : public ImageEditor
{
public:
    explicit GroupDisplayRecordingEditor(std::shared_ptr<LightTableWork> lightTable)
        : ImageEditor(nullptr, lightTableRoles(std::move(lightTable)))
    {}
    // Static because it runs while the base class is still being constructed. The roles other than
    // the light table keep their defaults.
    static Roles lightTableRoles(std::shared_ptr<LightTableWork> lightTable)
    {
        Roles roles;
        roles.lightTable = std::move(lightTable);
        return roles;
    }
    // The base class is not called, so the record is the sole effect of showing an image.
    void setImageData(const ImagePtr &image) override { shown.push_back(image); }
    std::vector<ImagePtr> shown;
};

// The main window with the light table's project (IMG_0042.jpg, beach.jpg, Zoo.jpg).
class ImageGroupDisplayLightTableTest : public test::LightTablePanelFixture
{
};

TEST_F(ImageGroupDisplayLightTableTest, ClearingTheLightTablesGroupMovesTheEditorFirst)
{
    openPanelProject();
    const std::vector<std::shared_ptr<ImageData>> all
        = {image("IMG_0042.jpg"), image("beach.jpg"), image("Zoo.jpg")};
    struct Case
    {
        const char *name;
        int images;           // the group's and the editor's list: the first n of all
        int position;         // the image shown
        bool clearShownGroup; // else the box of another group is cleared
        bool showAllImages;
        std::optional<int> movedTo;
    };
    // A move is expected when the cleared group is the one on the light table and the preference
    // for all images is off. Of three images, index 0 goes to 1 and 1 to 2, while the last goes
    // back to 1. Of two, the first goes to 1 and the second stays.
    const std::vector<Case> cases = {
        {"first of three", 3, 0, true, false, 1},
        {"middle of three", 3, 1, true, false, 2},
        {"last of three", 3, 2, true, false, 1},
        {"second of two", 2, 1, true, false, std::nullopt},
        {"first of two", 2, 0, true, false, 1},
        {"another group", 3, 0, false, false, std::nullopt},
        {"all images shown", 3, 0, true, true, std::nullopt},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The project is shared by the cases, so each gets groups of its own: Shown1 and Other1,
        // then Shown2 and Other2. A box cleared in one case leaves the next untouched.
        const QString shownName = QStringLiteral("Shown") + QString::number(++number);
        const QString otherName = QStringLiteral("Other") + QString::number(number);
        project().addGroup(shownName);
        project().addGroup(otherName);
        const ImageEditor::ImageList images(all.begin(), all.begin() + c.images);
        group(shownName)->addImages(images);
        group(otherName)->addImages(images);
        // The light table learns of new groups through a posted update.
        ASSERT_TRUE(test::waitUntil([&] { return chooserTexts().contains(shownName); }));
        chooseGroup(group(shownName));
        ImagePreferences::setShowAllImagesInEditOrder(c.showAllImages);

        // Declared before the selector, which points to it, and so destroyed after it.
        GroupDisplayRecordingEditor editor(ImageMainState::window()->roles().lightTable);
        editor.setImageList(images);
        // Taking over the list shows its first image; only the moves after the click count.
        editor.shown.clear();
        ImageGroupDisplay selector(&editor);
        selector.setProject(&project());
        const std::shared_ptr<ImageData> current = images[std::size_t(c.position)];
        selector.setImage(current);
        selector.resize(200, 400);
        selector.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&selector));

        const QString cleared = c.clearShownGroup ? shownName : otherName;
        // The box has to be ticked beforehand, or the click would add the image instead of
        // removing it.
        ASSERT_TRUE(selector.getCheckBox(cleared)->isChecked());
        clickGroupBox(selector.getCheckBox(cleared));
        EXPECT_FALSE(group(cleared)->contains(current));
        // The whole record is compared, so a second move or a detour through another image fails
        // too.
        if (c.movedTo)
            EXPECT_EQ(editor.shown, std::vector<std::shared_ptr<ImageData>>{images[std::size_t(*c.movedTo)]});
        else
            EXPECT_TRUE(editor.shown.empty());
    }
    // The last case leaves this static preference on, so it is turned off for whatever runs next.
    ImagePreferences::setShowAllImagesInEditOrder(false);
}

} // namespace
} // namespace orvella
