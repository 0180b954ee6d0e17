/*
 * Checks what ImageMain keeps for the whole application and how its window lives and dies. The
 * first fixture has only a temporary home and calls static functions, covering the lab, the
 * projection flag and the last used folder. The second starts real windows and checks the main
 * window pointer, the roles handed to views, the theme and the end of the event loop. State
 * outlives a single window here, so the tests depend on order: look before a change, change, then
 * look again.
 */
#include "shell/ImageMain.h"

#include "base/settings/ProjectionPreferences.h"
#include "framework/AlbumWork.h"
#include "framework/EditedImage.h"
#include "framework/EditorOrdering.h"
#include "framework/ImageOpening.h"
#include "framework/InvoiceWork.h"
#include "framework/LightTableWork.h"
#include "framework/MainWindowRoles.h"
#include "framework/MenuEnabling.h"
#include "framework/MessageParent.h"
#include "framework/OpenLab.h"
#include "framework/WindowLayout.h"
#include "framework/WindowScreens.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"

#include "shell/ImageMainState.h"
#include "shell/MainWindowFixture.h"
#include "support/TempHomeTest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace orvella {
namespace {

// Adds nothing to the temporary home; these tests need no window and get a suite name of their
// own.
class ImageMainTest : public test::TempHomeTest
{
};

TEST_F(ImageMainTest, HasNoLabUntilOneIsLoaded)
{
    EXPECT_EQ(ImageMain::getLab(), nullptr);
    ImageMain::setLab(std::make_shared<OrvelLab>("5", "Bright Labs"));
    ASSERT_NE(ImageMain::getLab(), nullptr);
    EXPECT_EQ(ImageMain::getLab()->getLabID(), "5");
    EXPECT_EQ(ImageMain::getLab()->getLabName(), "Bright Labs");
}

TEST_F(ImageMainTest, TheProjectionFlagIsFixedAtItsFirstUse)
{
    const QString component = pathInHome("Projection");
    ASSERT_TRUE(QDir().mkpath(component));
    ProjectionPreferences::setInstallPath(component);
    ASSERT_TRUE(ProjectionPreferences::isProjectionIntegrated());

    // This first call fixes the answer. Once the folder is removed, ProjectionPreferences follows
    // the disk and says false, while AppState still says true until resetForTests() lets it ask
    // again.
    EXPECT_TRUE(AppState::isProjectionIntegrated());
    ASSERT_TRUE(QDir(component).removeRecursively());
    ASSERT_FALSE(ProjectionPreferences::isProjectionIntegrated());
    EXPECT_TRUE(AppState::isProjectionIntegrated());

    ImageMainState::resetForTests();
    EXPECT_FALSE(AppState::isProjectionIntegrated());
}

TEST_F(ImageMainTest, TheFolderImagesWereLastAddedFromIsASettingWrittenAtOnce)
{
    // With no setting stored yet, the answer is the Desktop folder of the home.
    EXPECT_EQ(ImageMain::getFileLastAccessed(), QDir(homePath()).filePath(QStringLiteral("Desktop")));

    const QString folder = pathInHome(QStringLiteral("camera/shoot"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ImageMain::setFileLastAccessed(folder);

    EXPECT_EQ(ImageMain::getFileLastAccessed(), folder);
    // The file is read right after the setter, with no window closed and no orderly exit in
    // between, so a setting merely held in memory would fail here.
    QFile saved(pathInHome(QStringLiteral("Orvella/System Preferences/Preferences.xml")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray element = QByteArray("<add-images-last-dir>") + QFile::encodeName(folder)
                               + QByteArray("</add-images-last-dir>");
    EXPECT_TRUE(saved.readAll().contains(element));
}

class ImageMainWindowTest : public test::MainWindowFixture
{
protected:
    // The look is the whole application's: every test gets back the one it started with.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The style is remembered by name because QApplication owns its style object and deletes
        // it when another is set; a kept pointer would dangle.
        m_style = QApplication::style()->name();
        m_palette = QApplication::palette();
    }

    void TearDown() override
    {
        // The style goes first: setting a style can reset the application palette, which would
        // undo a palette restored before it.
        QApplication::setStyle(QStyleFactory::create(m_style));
        QApplication::setPalette(m_palette);
        MainWindowFixture::TearDown();
    }

private:
    QString m_style;
    QPalette m_palette;
};

TEST_F(ImageMainWindowTest, TheWindowIsTheMainWindowWhileItLives)
{
    EXPECT_EQ(ImageMain::mainWindow(), nullptr);
    {
        const std::unique_ptr<ImageMain> window = test::startMainWindow();
        EXPECT_EQ(ImageMain::mainWindow(), window.get());
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->windowIcon().isNull());
        EXPECT_TRUE(window->windowState().testFlag(Qt::WindowMaximized));
    }
    EXPECT_EQ(ImageMain::mainWindow(), nullptr) << "no window is left behind to point at";
}

// A view may keep the window's roles past the window (a worker's queued call, a dialog that goes
// later): they then answer as without a window instead of reaching into what went.
TEST_F(ImageMainWindowTest, TheRolesAnswerAsWithoutAWindowOnceItWent)
{
    // Declared outside the block so that it outlives the window it was taken from.
    MainWindowRoles roles;
    {
        const std::unique_ptr<ImageMain> window = test::startMainWindow();
        roles = window->roles();
        EXPECT_EQ(roles.windowForMessages(), window.get());
        EXPECT_FALSE(roles.lab->labIsMissing());
        EXPECT_NE(roles.lightTable->lightTableGroupMenu(), nullptr);
    }
    EXPECT_EQ(roles.windowForMessages(), nullptr);
    EXPECT_EQ(roles.messages->minimizeNotifier(), nullptr);
    EXPECT_TRUE(roles.lab->labIsMissing());
    EXPECT_EQ(roles.lab->labSystemCatalog(), nullptr);
    EXPECT_EQ(roles.edited->editedImage(), nullptr);
    EXPECT_EQ(roles.lightTable->lightTableGroupMenu(), nullptr);
    EXPECT_FALSE(roles.albums->albumIsOpen());
    EXPECT_FALSE(roles.screens->compositeDesignerWindowOpen());
    Order order(QStringLiteral("Kept"), nullptr);
    EXPECT_FALSE(roles.invoices->openOrderOnInvoices(order));
    // The changes find nothing to change.
    roles.images->openInEditor(nullptr);
    // No expectation follows these calls; the test is that they return after the window has been
    // destroyed.
    roles.menus->rebuildMenus();
    roles.layout->relayoutWindow();
    roles.ordering->refreshEditorCropSets();
}

TEST_F(ImageMainWindowTest, TheDarkThemeDarkensTheWindow)
{
    // Each call builds a new window, so it measures the look in force at that moment. The light
    // reading must therefore be taken before setupLookAndFeel().
    const auto background = [] {
        const std::unique_ptr<ImageMain> window = test::startMainWindow();
        const QImage shot = window->grab().toImage();
        // The window's own margin left of the side columns: the middle shows the light table,
        // which keeps its own background colour under every theme.
        return shot.pixelColor(5, shot.height() / 2);
    };
    ASSERT_GT(background().lightness(), 128) << "the toolkit's own look is light";

    ImageMain::setupLookAndFeel(-1);

    // Fusion, under the dark theme's own drawing of indicators and scroll bar handles.
    const QStyle *style = QApplication::style();
    // A proxy style wraps the style it draws with, so the name to compare is that of the style
    // beneath.
    if (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
        style = proxy->baseStyle();
    EXPECT_EQ(style->name().toLower(), "fusion");
    EXPECT_LT(background().lightness(), 80);
}

TEST_F(ImageMainWindowTest, ClosingTheWindowEndsTheEventLoop)
{
    // Otherwise closing the last window would end the loop anyway and prove nothing.
    const bool quitOnLastWindowClosed = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    ImageMain &window = start();
    // The close is queued because exec() has to be running when it happens. Both timers have the
    // window as their context and are dropped if it goes first.
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    // Only a guard against a loop that never ends.
    QTimer::singleShot(60 * 1000, &window, [] { QCoreApplication::exit(99); });

    // 0 comes from the window's close and 99 from the guard, so the result tells which of them
    // ended the loop.
    EXPECT_EQ(QApplication::exec(), 0);
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
}

} // namespace
} // namespace orvella
