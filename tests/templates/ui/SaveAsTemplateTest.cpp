/*
 * Saves composites as templates, once through the browser's button and once directly from a worker
 * thread, and checks that the template browser lists the result. The button's save files the
 * template into the group chosen in the template browser, so that group is made and selected
 * first. In both tests the list is polled, as it may catch up after the save has returned.
 */
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "project/ImageProject.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/TemplateGroup.h"
#include "templates/ui/DigitalTemplateThumbs.h"
#include "templates/ui/SavedCompositeThumbs.h"

#include "support/EventWait.h"
#include "support/QtThreadWarnings.h"
#include "support/UiDriver.h"

#include "support/DesignerFixture.h"

#include <QComboBox>
#include <QFileInfo>

namespace orvella::test {

class SaveAsTemplateTest : public DesignerHostFixture
{
protected:
    QStringList shownNames() const
    {
        QStringList names;
        for (const auto &record : m_host->templates()->shownTemplates())
            names.append(record->getName());
        return names;
    }
};

TEST_F(SaveAsTemplateTest, TheButtonAsksForACompositeThenSavesIntoTheChosenGroup)
{
    DesignerHost &designerHost = host();
    clickButton(designerHost.composites(), QStringLiteral("Save As Template"));
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Open Something First")).size(), 1u);

    TemplateDesigner &designer = designerHost.designer();
    IoResult<std::shared_ptr<TemplateGroup>> group
        = TemplateGroup::create(QStringLiteral("Cards"), *designer.getAllTemplatesGroup());
    ASSERT_TRUE(group.ok());
    // The group joins the designer's list before the combo box is refilled; only then does index 1
    // stand for Cards.
    designer.getUserGroups().push_back(group.value());
    designerHost.templates()->updateGroupCombo();
    designerHost.templates()->groupCombo()->setCurrentIndex(1);
    DigitalCanvas::Result made = DigitalCanvas::newCanvas(m_project.get(), &designer);
    ASSERT_TRUE(made.ok());
    made.value()->setCanvasWidth(10);
    made.value()->setCanvasHeight(8);
    made.value()->setSize(QSize(500, 400));
    designer.setCanvas(std::move(made).value());

    // Both replies are set up before the click, as the prompts come while it is handled: first the
    // one to save the composite, then the one for the template's name.
    ScriptedUser::current().answer(QStringLiteral("Save Composite First"), {1, false, QString()});
    ScriptedUser::current().answer(QStringLiteral("Enter Name"), {0, true, QStringLiteral("Birthday")});
    clickButton(designerHost.composites(), QStringLiteral("Save As Template"));
    EXPECT_TRUE(ScriptedUser::current().shownTitled(QStringLiteral("Error Saving Template")).empty());
    // "Save Now" is the designer's whole save: the preview and the project's record of the composite.
    const DigitalCanvas *saved = designer.getDigitalCanvas();
    ASSERT_NE(saved, nullptr);
    EXPECT_FALSE(saved->isCanvasModified());
    EXPECT_TRUE(QFileInfo::exists(saved->getLowResImageFile()));
    EXPECT_FALSE(saved->getImageDataID().isEmpty());
    EXPECT_NE(m_project->getImageData(saved->getImageDataID()), nullptr);
    ASSERT_EQ(group.value()->getGroupList().size(), 1u);
    EXPECT_EQ(group.value()->getGroupList().front()->getName(), QStringLiteral("Birthday"));
    EXPECT_TRUE(waitUntil([this] { return shownNames() == QStringList{QStringLiteral("Birthday")}; }));
}

TEST_F(SaveAsTemplateTest, AWorkersSaveTouchesNoWidgetAndTheBrowserShowsItLater)
{
    DesignerHost &designerHost = host();
    const QtThreadWarnings warnings;
    TemplateDesigner *designer = &designerHost.designer();
    ImageProject *project = m_project.get();
    // Starts as a failure, so a worker that stops at its ASSERT, which ends just the lambda, still
    // fails the check below.
    IoResult<QString> saved = IoStatus::failure(QStringLiteral("not run"));
    Worker worker([&] {
        DigitalCanvas::Result page = DigitalCanvas::getRenderingInstance(project, designer, 10, 8, 20);
        ASSERT_TRUE(page.ok());
        saved = designer->saveAsTemplate(*page.value(), QStringLiteral("From A Worker"), nullptr, false);
        page.value()->flush();
    });
    // The worker writes saved by reference, so it may be read only after the join.
    worker.join();
    ASSERT_TRUE(saved.ok()) << saved.errorMessage().toStdString();
    EXPECT_TRUE(waitUntil([this] { return shownNames() == QStringList{QStringLiteral("From A Worker")}; }));
    // Counted after the wait, so warnings from the browser's refresh are included as well as those
    // from the save.
    EXPECT_EQ(warnings.seen(), 0);
}

} // namespace orvella::test
