/*
 * Drives a started main window through the states that change its layout: project parts switched
 * off and on, side columns opening and closing, the digital products tab removed, and focus and
 * palette placement. Each test begins without a project, and one that needs it calls
 * openOnWorker(). Column widths, window activation and the palette's place settle in the event
 * loop and are therefore polled with waitUntil(), while ticks and enabled flags are read straight
 * after the call.
 */
#include "shell/ImageMain.h"

#include "albumbuilder/AlbumMain.h"
#include "base/SystemUtils.h"
#include "editor/ImageEditor.h"
#include "labproducts/ui/LabTemplateDesignerContainer.h"
#include "lighttable/LightTablePanel.h"
#include "project/ui/ImageFiling.h"
#include "shell/ImageMainToolbar.h"

#include "base/settings/StudioPreferences.h"
#include "shell/ImageMainMenus.h"
#include "shell/ImageMainTools.h"
#include "shell/MainWindowFixture.h"
#include "support/EventWait.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"
#include "support/WindowCheck.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <vector>

namespace orvella {
namespace {

class ImageMainLayoutTest : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
    }

    // The module panels that follow the project, each with a control of its own inside.
    std::vector<QWidget *> panels() const
    {
        return {window().getAlbumMain()->getColumnPanel(),
                window().getImageFiling(),
                ImageMain::getImageEditor(),
                ImageMain::getLightTablePanel(),
                window().panels().digitalProducts};
    }
    // Makes the button on the first call and finds it by its object name afterwards, so a panel
    // keeps one such control however often it is asked. The panel is its parent and so owns it.
    static QWidget *controlIn(QWidget *panel)
    {
        if (QPushButton *control
            = panel->findChild<QPushButton *>(QStringLiteral("ImageMainLayoutTestControl")))
            return control;
        auto *control = new QPushButton(QStringLiteral("control"), panel);
        control->setObjectName(QStringLiteral("ImageMainLayoutTestControl"));
        return control;
    }
    void expectProjectParts(bool enabled) const
    {
        EXPECT_EQ(window().getTabbedPane()->isEnabled(), enabled);
        for (QWidget *panel : panels()) {
            SCOPED_TRACE(panel->metaObject()->className());
            EXPECT_EQ(panel->isEnabled(), enabled);
            // Qt lets a child that was disabled by itself stay disabled when its parent is enabled
            // again, so the panel's own state does not prove the state of what lies inside it.
            EXPECT_EQ(controlIn(panel)->isEnabled(), enabled) << "the walk reaches the panel's widgets";
        }
    }
};

TEST_F(ImageMainLayoutTest, WhatNeedsAProjectIsSwitchedOffWithoutOneAndOnAgainWithTheTabsKeepingTheirOwnState)
{
    // The controls are planted while everything is still enabled. A button first created in a
    // disabled panel would start out disabled, and the check would pass without anything having
    // been switched off.
    for (QWidget *panel : panels())
        controlIn(panel);

    window().disableProjComps();
    expectProjectParts(false);
    EXPECT_TRUE(window().menus().areProjCompsDisabled());

    window().enableProjComps();
    expectProjectParts(true);
    EXPECT_FALSE(window().menus().areProjCompsDisabled());
    const QTabWidget *tabs = window().getTabbedPane();
    // Each tab has an enabled flag of its own beside that of the whole tab widget, so a live
    // widget could still hold tabs that cannot be chosen.
    EXPECT_TRUE(tabs->isTabEnabled(0));
    EXPECT_TRUE(tabs->isTabEnabled(tabs->indexOf(ImageMain::getImageEditor()))) << "Edit/Order is live";
}

TEST_F(ImageMainLayoutTest, WithAProjectOpenDisablingChangesNothing)
{
    // A null result means that the project opened; the checks below make sense only then.
    ASSERT_TRUE(openOnWorker(newProject(QStringLiteral("Wedding"))).isNull());
    window().disableProjComps();
    expectProjectParts(true);
    EXPECT_FALSE(window().menus().areProjCompsDisabled());
}

TEST_F(ImageMainLayoutTest, TheQuickToolsDesignerButtonWithoutAProjectSaysToOpenOneFirst)
{
    ASSERT_EQ(window().getProject(), nullptr);
    window().tools().showQuickTools();
    ASSERT_NE(window().tools().quickTools(), nullptr);
    test::click(window().tools().quickTools()->designerButton());
    ASSERT_TRUE(test::waitUntil([] {
        return !test::ScriptedUser::current().shownTitled(QStringLiteral("Open Project First")).empty();
    }));
    const QString text = test::ScriptedUser::current()
                             .shownTitled(QStringLiteral("Open Project First"))
                             .front()
                             .message.text;
    EXPECT_TRUE(text.contains(QStringLiteral("Please open a project first."))) << text.toStdString();
    // The message takes the place of the designer: no designer window is created behind it.
    EXPECT_EQ(window().tools().designerWindow(), nullptr);
}

TEST_F(ImageMainLayoutTest, TheFilingColumnOpensTo200PixelsAndThePaletteFollows)
{
    QWidget *filing = window().getImageFiling();
    // A hidden column is one of width 0, so opening and closing are both read from the width.
    ASSERT_EQ(filing->width(), 0) << "the side columns start hidden";

    window().showFilingColumn(true);
    EXPECT_TRUE(test::waitUntil([filing] { return filing->width() == 200; })) << filing->width();
    ASSERT_NE(window().tools().quickTools(), nullptr);
    EXPECT_TRUE(window().tools().quickTools()->filingToggle()->isChecked());

    window().showFilingColumn(false);
    EXPECT_TRUE(test::waitUntil([filing] { return filing->width() == 0; })) << filing->width();
    EXPECT_FALSE(window().tools().quickTools()->filingToggle()->isChecked());
}

TEST_F(ImageMainLayoutTest, TheAlbumColumnOpensOnlyWithItsViewItemTicked)
{
    QWidget *column = window().getAlbumMain()->getColumnPanel();
    ASSERT_FALSE(window().menus().viewItems().albumBuilder->isChecked());
    window().showAlbumColumn(true);
    // Applies a pending layout at once. Polling cannot show that nothing happened, but after this
    // a column that had been opened would already have its width.
    window().centralWidget()->layout()->activate();
    EXPECT_EQ(column->width(), 0) << "a request to show does nothing while the item is not ticked";

    // Unlike showAlbumColumn(), this call ticks the View item too, and with the tick in place the
    // column may open to its 252 pixels.
    window().showBuildAlbum(true);
    EXPECT_TRUE(window().menus().viewItems().albumBuilder->isChecked());
    EXPECT_TRUE(window().tools().quickTools()->albumToggle()->isChecked())
        << "the palette follows the request";
    EXPECT_TRUE(test::waitUntil([column] { return column->width() == 252; })) << column->width();

    window().showBuildAlbum(false);
    EXPECT_FALSE(window().tools().quickTools()->albumToggle()->isChecked());
    EXPECT_TRUE(test::waitUntil([column] { return column->width() == 0; })) << column->width();
}

TEST_F(ImageMainLayoutTest, SwitchingTheDigitalProductsTabOffAsksTheDesignerAndSavesTheSetting)
{
    // A local action plays the menu item. Qt changes the tick of a checkable action before it
    // reports the click, so the handler meets it already unticked, as set here.
    QAction item(QStringLiteral("Lab's Digital Products"));
    item.setCheckable(true);
    item.setChecked(false);
    const QTabWidget *tabs = window().getTabbedPane();
    // The guard answers whether the designer may close; false keeps the tab, the tick and the
    // stored setting as they were.
    window().panels().digitalProducts->setCloseGuard([] { return false; });

    window().showDigitalProductsTab(&item);
    EXPECT_TRUE(item.isChecked()) << "ticked again: the designer kept its work";
    EXPECT_EQ(tabs->count(), 5);
    EXPECT_TRUE(StudioPreferences::getShowDigitalProductsTab());

    window().panels().digitalProducts->setCloseGuard({});
    item.setChecked(false);
    window().showDigitalProductsTab(&item);
    EXPECT_EQ(tabs->count(), 4);
    // indexOf() gives -1 for a widget that is not a page, so this shows which of the five tabs
    // went and not just that one did.
    EXPECT_EQ(tabs->indexOf(window().panels().digitalProducts), -1);
    const std::unique_ptr<pugi::xml_document> saved
        = readXml(pathInHome(QStringLiteral("Orvella/System Preferences/Preferences.xml")));
    // For an absent element child_value() gives an empty string, so the check also fails when the
    // setting was not written. The element name has to match the saved file letter for letter.
    EXPECT_STREQ(saved->child("System-Preference").child_value("show-digial-products-tab"), "false");
}

TEST_F(ImageMainLayoutTest, ADialogTakenAwayGivesTheFocusBackToTheMainWindow)
{
    window().activateWindow();
    auto *dialog = new QDialog(&window());
    dialog->setWindowTitle(QStringLiteral("ImageMainLayoutTest dialog"));
    dialog->show();
    dialog->activateWindow();
    // The dialog must really hold the focus first, or the last check could pass without the focus
    // ever having moved.
    ASSERT_TRUE(test::waitUntil([dialog] { return dialog->isActiveWindow(); }));

    SystemUtils::hideAndRemoveDialog(dialog);
    EXPECT_TRUE(test::waitUntil([this] { return window().isActiveWindow(); }));
}

// The project's toolbar widens once a project opens: the palette, placed before, moves off it.
TEST_F(ImageMainLayoutTest, TheQuickToolsPaletteClearsEveryControlOnceAProjectOpens)
{
    ASSERT_TRUE(openOnWorker(newProject(QStringLiteral("Wedding"))).isNull());
    ImageMainToolbar *palette = window().tools().quickTools();
    ASSERT_NE(palette, nullptr);
    // The result lists the controls the palette covers, and an empty list means it is clear of
    // them. On failure the list is taken again and printed one control a line.
    EXPECT_TRUE(test::waitUntil([palette] {
        return test::WindowCheck::overOwnerControls(palette).isEmpty();
    })) << test::WindowCheck::overOwnerControls(palette).join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace orvella
