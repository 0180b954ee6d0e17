/*
 * Starts the main window with a small project open and gives the tests helpers that act through
 * the real widgets: keys in the group chooser, clicks on buttons, and a scripted user who answers
 * and records the dialogs. A test calls openPanelProject first, because the other helpers reach
 * through the project or the panel that it sets up. Windows and messages can appear later than the
 * action that causes them, so the helpers that expect one poll for it.
 */
#pragma once

#include "image/ImageData.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "lighttable/LightTableToolBox.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "project/ui/ProjectGroupWidgets.h"
#include "widgets/OvComboBox.h"

#include "shell/MainWindowFixture.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QTest>
#include <QToolButton>

namespace orvella::test {

// The main window with a project open on its light table: IMG_0042.jpg, beach.jpg, Zoo.jpg
// (originals under /photos), the user groups Family (Zoo.jpg, IMG_0042.jpg) and Kids (empty).
class LightTablePanelFixture : public MainWindowFixture
{
protected:
    static QStringList imageNames() { return {"IMG_0042.jpg", "beach.jpg", "Zoo.jpg"}; }

    void openPanelProject(double fileVersion = ImageProject::CURRENT_PROJECT_FILE_VERSION)
    {
        start();
        m_project = newProject(QStringLiteral("Light Table"));
        ASSERT_TRUE(m_project);
        // Set before the project is opened below, so that opening already meets the version the
        // test asked for.
        m_project->setProjectFileVersion(fileVersion);
        int id = 1000;
        for (const QString &name : imageNames()) {
            auto image = std::make_shared<ImageData>(m_project->getProjectDir(), name,
                                                     QStringLiteral("/photos/") + name, 7, m_project.get());
            // The number is raised before use, so the ids are 1001 for IMG_0042.jpg, 1002 for
            // beach.jpg and 1003 for Zoo.jpg. Tests look for these numbers in the project and in
            // its group files.
            image->setImageID(QString::number(++id));
            m_project->addImage(image);
            m_images.push_back(image);
        }
        m_project->addGroup(QStringLiteral("Family"));
        m_project->addGroup(QStringLiteral("Kids"));
        group("Family")->addImages({image("Zoo.jpg"), image("IMG_0042.jpg")});
        // A null answer counts as success.
        ASSERT_TRUE(openOnWorker(m_project).isNull());
        ASSERT_NE(panel(), nullptr);
    }

    ImageProject &project() const { return *m_project; }
    LightTablePanel *panel() const { return ImageMain::getLightTablePanel(); }
    OvComboBox *chooser() const { return panel()->getGroupComboBox(); }
    ImageGroup *group(const QString &name) const { return m_project->getGroupObjectByName(name); }
    // Searches the fixture's own records and not the project, so an image is still found after the
    // project has deleted it. The name must match exactly, case included. A miss marks the test as
    // failed and returns null.
    std::shared_ptr<ImageData> image(const QString &name) const
    {
        for (const auto &record : m_images) {
            if (record->getName() == name)
                return record;
        }
        ADD_FAILURE() << "no image " << name.toStdString();
        return nullptr;
    }

    QStringList chooserTexts() const
    {
        QStringList texts;
        for (int index = 0; index < chooser()->count(); ++index)
            texts << chooser()->itemText(index);
        return texts;
    }

    // Chooses the group as a person does: the chooser's first item, then down the list.
    void chooseGroup(ImageGroup *wanted)
    {
        int index = -1;
        for (int at = 0; at < chooser()->count(); ++at) {
            if (ProjectGroupWidgets::groupAt(*chooser(), at) == wanted)
                index = at;
        }
        ASSERT_GE(index, 0) << "the chooser does not offer the group";
        chooser()->setFocus();
        // Home goes to row 0 and each Down moves one row, so a group in row 4 takes four presses.
        QTest::keyClick(chooser(), Qt::Key_Home);
        for (int step = 0; step < index; ++step)
            QTest::keyClick(chooser(), Qt::Key_Down);
        ASSERT_EQ(panel()->getCurrentGroup(), wanted);
    }

    QToolButton *toolBoxToggle() const { return panel()->findChild<QToolButton *>(QStringLiteral("sort")); }

    LightTableToolBox *openToolBox()
    {
        QToolButton *toggle = toolBoxToggle();
        // The expectation only records the failure. The check after it leaves the function, so a
        // missing or disabled button is never clicked.
        EXPECT_TRUE(toggle && toggle->isEnabled());
        if (!toggle || !toggle->isEnabled())
            return nullptr;
        click(toggle);
        EXPECT_TRUE(waitForWindow(QStringLiteral("Tool Box")));
        return panel()->getToolBox();
    }

    std::vector<ScriptedUser::Shown> shownTitled(const QString &title) const
    {
        // Asks for the current scripted user on each call, because a test may install a new one,
        // whose record starts empty.
        return ScriptedUser::current().shownTitled(title);
    }

    bool waitForMessage(const QString &title, std::size_t count = 1)
    {
        // The count is the total shown so far under that title, not the number of new ones. To
        // wait for one more, a caller passes the earlier count plus one.
        return waitUntil([&] { return shownTitled(title).size() >= count; });
    }

private:
    // Shared ownership keeps the project and its images alive for the helpers after the window has
    // closed or deleted them.
    std::shared_ptr<ImageProject> m_project;
    std::vector<std::shared_ptr<ImageData>> m_images;
};

} // namespace orvella::test
