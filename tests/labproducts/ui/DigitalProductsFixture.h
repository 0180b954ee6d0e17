/*
 * Drives a real main window with simulated mouse and keyboard input, then gives a test direct
 * access to the objects behind the Digital Products tab. openLabProject has to run first, because
 * the accessors from window() down to canvas() dereference what it sets up. Helpers that open a
 * dialog or a menu arrange the response before they send the click, since the click may not return
 * until that dialog or menu has closed. Teardown ends with a check that no Qt thread warnings were
 * recorded.
 */
#pragma once

#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "labproducts/ui/LabDigitalTemplateThumbs.h"
#include "labproducts/ui/LabTemplateDesigner.h"
#include "labproducts/ui/LabTemplateDesignerContainer.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/ui/ThumbFlowPanel.h"

#include "shell/MainWindowFixture.h"
#include "support/EventWait.h"
#include "support/LabTemplatesFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orvella::test {

// The main window with a project of the lab "42" open and the Digital Products tab shown, worked
// by real input. Header only.
class DigitalProductsFixture : public MainWindowFixture, protected LabTemplatesFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ScriptedUser::install();
    }
    void TearDown() override
    {
        // The guard is swapped for one that agrees while the window still exists, so an unsaved
        // composite cannot hold up the closing done by the base class.
        if (tabPresent())
            tab().setCloseGuard([] { return true; });
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        MainWindowFixture::TearDown();
    }

    // Starts the window, makes the lab current and opens a project of it.
    void openLabProject()
    {
        start();
        installLab(nullptr);
        ImageMain::setLab(m_lab);
        m_project = newProject(QStringLiteral("Wedding"));
        m_project->setLab(m_lab);
        // A null result means the project opened. A failed ASSERT leaves just this helper, so the
        // calling test still runs on.
        ASSERT_TRUE(openOnWorker(m_project).isNull());
    }

    // The window's presence is inferred from m_project. A test that stops the window itself must
    // also reset m_project, or TearDown would reach for panels that are gone.
    bool tabPresent() const { return hasWindow() && window().panels().digitalProducts; }
    bool hasWindow() const { return m_project != nullptr; }
    LabTemplateDesignerContainer &tab() const { return *window().panels().digitalProducts; }
    LabTemplateDesigner &labDesigner() const { return *tab().labDesigner(); }
    TemplateDesigner &core() const { return labDesigner().designer(); }
    LabDigitalTemplateThumbs &templates() const { return *tab().labTemplates(); }
    DigitalCanvas *canvas() const { return core().getDigitalCanvas(); }

    // Clicks the main window's tab of that text.
    void clickMainTab(const QString &text)
    {
        QTabBar *bar = window().getTabbedPane()->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) == text) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                return;
            }
        }
        ADD_FAILURE() << "no tab " << text.toStdString();
    }
    void showDigitalProducts()
    {
        clickMainTab(QStringLiteral("Digital Products"));
        ASSERT_TRUE(waitUntil([this] { return tab().isVisible(); }));
    }

    QStringList shownNames() const
    {
        QStringList names;
        // The order is the one on screen, so a position in this list also serves as the cell index
        // in the thumbnail panel.
        for (const auto &record : templates().shownTemplates())
            names.append(record->getName());
        return names;
    }
    // Gives -1 for a name not shown, and the first position when several templates share the name.
    int shownIndex(const QString &name) const { return int(shownNames().indexOf(name)); }

    // A double click on the template's cell.
    void doubleClickTemplate(const QString &name)
    {
        ThumbFlowPanel *panel = templates().panel();
        const int index = shownIndex(name);
        ASSERT_GE(index, 0) << name.toStdString();
        const QPoint centre = panel->cellRect(index).center();
        QTest::mouseClick(panel, Qt::LeftButton, {}, centre);
        QTest::mouseDClick(panel, Qt::LeftButton, {}, centre);
    }

    // The template chosen and the new-composite dialog answered: its fields seen, then the name
    // typed and "Create Composite" clicked, or "Cancel".
    void chooseTemplate(const QString &name, const QString &compositeName, bool create = true,
                        QStringList *proposed = nullptr)
    {
        // The watch is armed before the double click and stays in scope until the events are
        // processed, so it is alive when the dialog appears.
        const std::unique_ptr<WindowWatch> watch
            = whenWindowShows(QStringLiteral("New Composite"), [&](QWidget *dialog) {
                  const QList<QLineEdit *> fields = dialog->findChildren<QLineEdit *>();
                  // Fields 1 and 2 are read before anything is typed, so they hold what the
                  // template proposed: {"8", "10"} for an 8 by 10 one.
                  if (proposed)
                      *proposed = {fields.at(1)->text(), fields.at(2)->text()};
                  typeInto(fields.at(0), compositeName);
                  clickButton(dialog, create ? QStringLiteral("Create Composite") : QStringLiteral("Cancel"));
              });
        doubleClickTemplate(name);
        QCoreApplication::processEvents();
    }

    // The items of the pop-up menu a right click on the template's cell opens.
    QStringList popupItems(const QString &name)
    {
        QStringList items;
        // The zero timer fires inside the menu's own event loop, while the right click below is
        // still being handled. Closing the menu there lets that click return with the items
        // filled.
        QTimer::singleShot(0, [&items] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *menu = qobject_cast<QMenu *>(top); menu && menu->isVisible()) {
                    for (QAction *action : menu->actions())
                        items.append(action->text());
                    menu->close();
                }
            }
        });
        ThumbFlowPanel *panel = templates().panel();
        const QPoint centre = panel->cellRect(shownIndex(name)).center();
        QTest::mousePress(panel, Qt::RightButton, {}, centre);
        QTest::mouseRelease(panel, Qt::RightButton, {}, centre);
        return items;
    }

    QtThreadWarnings m_threadWarnings;
    // Stays null until openLabProject, which is how hasWindow() tells whether there is a window to
    // clean up.
    std::shared_ptr<ImageProject> m_project;
};

} // namespace orvella::test
