/*
 * Builds the album builder's menu bar and carries out its commands. A menu item holds its command
 * word as its object name, and a click sends that word to actionPerformed, which branches to the
 * method or window for it; the summary dialog's buttons use the same route. createMenuBar also
 * records the menus and the album-dependent items in members, through which setMenuBarEnabled and
 * setAlbumItemsEnabled later work. installMenuBar puts the bar on the frame and then has the main
 * window take the menus' keys. The bar may be replaced at run time, so those members are QPointers
 * and are tested before use.
 */
#include "albumbuilder/AlbumMain.h"

#include "album/BuildAlbum.h"
#include "album/MatInformation.h"
#include "album/ui/AlbumSetup.h"
#include "albumbuilder/AlbumCompositeGenerator.h"
#include "albumbuilder/AlbumOpen.h"
#include "albumbuilder/AlbumPrint.h"
#include "albumbuilder/AlbumSlideShow.h"
#include "albumbuilder/ImageOrderCorrelation.h"
#include "albumbuilder/ManageAlbums.h"
#include "base/AppState.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/DesignerSwitches.h"
#include "base/settings/MessageSwitches.h"
#include "base/settings/PreferencesFile.h"
#include "framework/MenuText.h"
#include "framework/WaitingItemTip.h"
#include "framework/WindowLayout.h"
#include "order/Order.h"
#include "project/ImageProject.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace orvella {

namespace {

// Items whose windows are not built yet stay disabled.
struct AlbumMenuItem
{
    const char *text;
    char mnemonic; // 0: none
    // Becomes the item's object name, so it must match a word compared in actionPerformed; a word
    // without a branch there does nothing.
    const char *command;
    bool live;
    bool separatorAfter;
};

// A failed save is only logged, so the calling command carries on.
void saveAlbumBuilderSetting()
{
    const IoStatus saved = PreferencesFile::saveSystemPreferences();
    if (!saved)
        Console::log(QStringLiteral(" COULD NOT SAVE THE SETTINGS ") + saved.errorMessage());
}

} // namespace

// Points the menu members at the new bar's menus even before it is installed, so setMenuBarEnabled
// and setAlbumItemsEnabled act on the bar made last. The bar has no parent; the caller owns it
// until a window takes it.
QMenuBar *AlbumMain::createMenuBar()
{
    auto *bar = new QMenuBar;
    const auto addItems = [this](QMenu *menu, std::initializer_list<AlbumMenuItem> items) {
        for (const AlbumMenuItem &row : items) {
            const QString text = QString::fromLatin1(row.text);
            QAction *item
                = menu->addAction(row.mnemonic ? MenuText::menuText(text, QLatin1Char(row.mnemonic)) : text);
            item->setObjectName(QString::fromLatin1(row.command));
            item->setEnabled(row.live);
            // The word is read from the item at the click. With this object as context, the
            // connection ends when the album builder goes.
            connect(item, &QAction::triggered, this, [this, item] { actionPerformed(item->objectName()); });
            if (row.separatorAfter)
                menu->addSeparator();
        }
    };

    m_fileMenu = bar->addMenu(MenuText::menuText(QStringLiteral("File"), QLatin1Char('I')));
    m_fileMenu->setAccessibleDescription(QStringLiteral("Album File"));
    addItems(m_fileMenu,
             {{"New Album", 'N', "newalbum", true, false},
              {"Open Album", 'O', "openalbum", true, false},
              {"Edit Album", 'E', "editalbum", true, false},
              {"Close Album", 'C', "closealbum", true, false},
              {"Manage Albums", 'M', "managealbums", true, true},
              {"Print Album", 'P', "printalbum", true, true},
              {"Close Album Builder", 0, "closebuildalbum", true, false}});
    // What acts on the open album is greyed without one, and says so on the pointer.
    m_albumItems.clear();
    // Both items must already be in the File menu, since they are looked up by the object names
    // addItems gave them and used without a null test. The album's presence replaces the enabled
    // state from the table above.
    for (const char *command : {"editalbum", "closealbum"}) {
        QAction *item = m_fileMenu->findChild<QAction *>(QString::fromLatin1(command));
        item->setEnabled(m_buildAlbum != nullptr);
        WaitingItemTip::attach(item, QStringLiteral("Open an album first."));
        m_albumItems.emplace_back(item);
    }

    m_viewMenu = bar->addMenu(MenuText::menuText(QStringLiteral("View"), QLatin1Char('W')));
    m_viewMenu->setAccessibleDescription(QStringLiteral("Album View"));
    addItems(m_viewMenu,
             {{"Album Slideshow", 0, "albumslideshow", true, false},
              {"Album Summary", 0, "showsummary", true, false}});
    // Inside the designer the item that opens it is left out. The member is then not assigned; it
    // turns null by itself once the item it pointed to is deleted.
    if (!m_inFullScreenAlbumDesigner) {
        addItems(m_viewMenu, {{"Full Screen Designer", 0, "fullscreendesigner", true, false}});
        m_fullScreenItem = m_viewMenu->findChild<QAction *>(QStringLiteral("fullscreendesigner"));
    }
    m_viewMenu->addSeparator();
    addItems(m_viewMenu, {{"Composite Generator", 'G', "generatecomposites", true, false}});

    m_settingsMenu = bar->addMenu(MenuText::menuText(QStringLiteral("Settings"), QLatin1Char('T')));
    // Made by hand because addItems makes no checkable items.
    QAction *infoAbove = m_settingsMenu->addAction(
        MenuText::menuText(QStringLiteral("Show Info Above Album Page"), QLatin1Char('S')));
    infoAbove->setObjectName(QStringLiteral("showimageabovealbumpage"));
    infoAbove->setCheckable(true);
    // setChecked does not emit triggered, so showing the stored state here does not run the
    // command and save the setting again.
    infoAbove->setChecked(DesignerSwitches::getInfoAboveAlbumPages());
    connect(infoAbove, &QAction::triggered, this, [this, infoAbove] {
        actionPerformed(infoAbove->objectName());
    });
    addItems(m_settingsMenu,
             {{"Image Size Correlations", 'C', "imagesizecorrelations", true, false},
              {"Set Default Mats", 'D', "setdefaultmats", true, false}});
    return bar;
}

void AlbumMain::installMenuBar()
{
    // The member is set first because addColumnMenuKeys reads it. The frame takes ownership of the
    // new bar and disposes of its former one, whose shortcuts go with it.
    m_menuBar = createMenuBar();
    m_frame->setMenuBar(m_menuBar);
    addColumnMenuKeys();
}

void AlbumMain::addColumnMenuKeys()
{
    // The column's frame is a window inside the main window's desktop pane, and a menu bar there
    // takes its keys only while the focus is inside that frame. The main window takes each menu's
    // key for it, except a key its own menu bar has: from an album menu the arrow keys lead on.
    auto *main = qobject_cast<QMainWindow *>(m_mainWindow);
    // Without a QMainWindow as main window there is nothing to hold the shortcuts.
    if (!main || !m_menuBar)
        return;
    QList<QKeySequence> taken;
    // menuWidget returns null when there is no bar, whereas menuBar would create an empty one. If
    // the main window has some other widget there, no key counts as taken.
    if (const auto *mainBar = qobject_cast<const QMenuBar *>(main->menuWidget())) {
        for (const QAction *title : mainBar->actions())
            taken << QKeySequence::mnemonic(title->text());
    }
    // The shortcuts belong to the main window, which can outlive this bar, so the handler holds
    // guarded pointers.
    const QPointer<QMenuBar> bar = m_menuBar;
    for (QAction *title : m_menuBar->actions()) {
        // A title marked "&I", for example, gives Alt+I; a title without a mnemonic gives an empty
        // key and is skipped below.
        const QKeySequence key = QKeySequence::mnemonic(title->text());
        if (key.isEmpty() || taken.contains(key))
            continue;
        auto *shortcut = new QShortcut(key, main);
        // Ties the shortcut's life to the bar. Otherwise the shortcuts of replaced bars would pile
        // up on the main window and make the same key ambiguous.
        connect(m_menuBar, &QObject::destroyed, shortcut, &QObject::deleteLater);
        const QPointer<QAction> menu = title;
        const auto open = [bar, menu] {
            // The key does nothing while the bar is hidden, as with the column closed, or while
            // setMenuBarEnabled has disabled the menu.
            if (bar && menu && bar->isVisible() && menu->isEnabled())
                bar->setActiveAction(menu);
        };
        connect(shortcut, &QShortcut::activated, m_menuBar, open);
        // With the focus inside the frame the bar's own key is live too, and the two take turns.
        connect(shortcut, &QShortcut::activatedAmbiguously, m_menuBar, open);
    }
}

void AlbumMain::setAlbumItemsEnabled(bool enabled)
{
    // An item is null once its menu bar has been deleted.
    for (const QPointer<QAction> &item : m_albumItems) {
        if (item)
            item->setEnabled(enabled);
    }
}

void AlbumMain::setMenuBarEnabled(bool enabled)
{
    // Disables the titles in the bar, not the items below them, so the items keep their own states
    // for when the menus come back.
    for (QMenu *menu : {m_fileMenu.data(), m_viewMenu.data(), m_settingsMenu.data()})
        if (menu)
            menu->menuAction()->setEnabled(enabled);
}

// Words come from the menu items and from the summary dialog's buttons. A word that matches no
// branch is ignored.
void AlbumMain::actionPerformed(const QString &command)
{
    if (command == QLatin1String("newalbum")) {
        showSetupAlbum();
    } else if (command == QLatin1String("openalbum")) {
        AlbumOpen::open(*this);
    } else if (command == QLatin1String("editalbum")) {
        // Ignored without an album, because the menu item is greyed then; commands whose items
        // stay enabled mostly show a message instead.
        if (m_buildAlbum)
            AlbumSetup::openEdit(*this, *m_buildAlbum);
    } else if (command == QLatin1String("setdefaultmats")) {
        if (m_buildAlbum)
            m_buildAlbum->showSetDefaultMats();
        else
            UiUtils::showMessageLater(
                getDialogParent(),
                QStringLiteral("<html>Please open an album first. The default mats <p>will be "
                               "reused on all albums of the same company <p>design, and size."),
                QStringLiteral("Open Album First"),
                UserDialogs::INFORMATION_MESSAGE);
    } else if (command == QLatin1String("closealbum")) {
        closeAlbumFile();
    } else if (command == QLatin1String("managealbums")) {
        ManageAlbums::open(*this);
    } else if (command == QLatin1String("closebuildalbum")) {
        closeBuildAlbumCommand();
    } else if (command == QLatin1String("imagesizecorrelations")) {
        ImageOrderCorrelation::open(*this);
    } else if (command == QLatin1String("showimageabovealbumpage")) {
        // Qt flips a checkable item before it emits triggered, so isChecked is already the state
        // the person chose.
        const QAction *item
            = m_settingsMenu ? m_settingsMenu->findChild<QAction *>(QStringLiteral("showimageabovealbumpage"))
                             : nullptr;
        if (item)
            showImageAboveAlbumPage(item->isChecked());
    } else if (command == QLatin1String("showsummary")) {
        showSummary();
    } else if (command == QLatin1String("savetotextfile")) {
        saveSummary();
    } else if (command == QLatin1String("fullscreendesigner")) {
        launchFullScreenDesigner();
    } else if (command == QLatin1String("albumslideshow")) {
        if (m_buildAlbum)
            AlbumSlideShow::start(m_buildAlbum->getMatList(), m_buildAlbum->getAlbumDimension());
    } else if (command == QLatin1String("printalbum")) {
        if (m_buildAlbum)
            AlbumPrint::open(*m_buildAlbum, getDialogParent());
        else
            UiUtils::showMessageLater(getDialogParent(), QStringLiteral("Please open an album to print."),
                                      QStringLiteral("Open Album First"), UserDialogs::WARNING_MESSAGE);
    } else if (command == QLatin1String("generatecomposites")) {
        if (!m_buildAlbum)
            UiUtils::showMessageLater(m_mainWindow, QStringLiteral("Please open an album first!"),
                                      QStringLiteral("Open Album"), UserDialogs::WARNING_MESSAGE);
        else if (AppState::getProject())
            AlbumCompositeGenerator::open(getDialogParent(), *AppState::getProject(), *m_buildAlbum);
    } else if (command == QLatin1String("closesummarydialog")) {
        if (m_summaryDialog)
            m_summaryDialog->close();
    }
}

void AlbumMain::showSetupAlbum()
{
    const ImageProject *project = AppState::getProject();
    const Order *order = project ? project->getCurrentOrder() : nullptr;
    // Asked only when the current order already has prints and the reminder has not been switched
    // off; without a project or an order the wizard opens straight away.
    if (order && order->getTotalNumOrderedPrints() > 0 && !MessageSwitches::getNoNewAlbumReminder()) {
        const UserDialogs::Answer answer
            = Question(
                  getDialogParent(),
                  QStringLiteral("Adding Album Prints to an Order with Prints in it"),
                  QStringLiteral(
                      "<html><p>The order that is currently open for this projects has prints ordered <p>for "
                      "it. You may want to create a new order so that you can <p>submit the album to your "
                      "lab all at once<br><p>If you want to create a new order, press \"Cancel\" below "
                      "<p>and then click on the \"Add Order\" button on the Invoicing tab."))
                  .kind(UserDialogs::QUESTION_MESSAGE)
                  .buttons({QStringLiteral("Cancel New Album Creation"), QStringLiteral("Continue")})
                  .defaultButton(0)
                  .doNotShowAgain()
                  .answer();
        // Handled before the choice is looked at, so the tick is kept even when the person
        // cancels.
        if (answer.ticked) {
            MessageSwitches::setNoNewAlbumReminder(true);
            saveAlbumBuilderSetting();
        }
        // Options count from 0 in button order: 0 is the cancel button, 1 is "Continue". Anything
        // but 1 gives up the new album.
        if (answer.option != 1)
            return;
    }
    // With a lab settings folder the catalogue is its AlbumCompanies subfolder; without one it is
    // the program's own directory.
    const QString labFolder = DataHome::getLabSettingsFolder();
    const QString catalogueFolder
        = labFolder.isEmpty() ? DataHome::getAlbumCompaniesProgramDirectory()
                              : FileUtils::makeDirExist(labFolder + QStringLiteral("/AlbumCompanies"));
    // Lists the company folders as it is made.
    MatInformation reader(catalogueFolder);
    AlbumSetup::openNew(*this, reader);
}

void AlbumMain::closeBuildAlbumCommand()
{
    // The album is closed before the column is hidden, so no open album is left behind in a hidden
    // column.
    closeAlbumFile();
    // Hiding the column also releases the Quick Tools palette's Album Builder toggle.
    if (m_roles->layout)
        m_roles->layout->setBuildAlbumShown(false);
}

void AlbumMain::showImageAboveAlbumPage(bool shown)
{
    // The switch is set before the open album's mat list is reset, so the reset finds the new
    // value.
    DesignerSwitches::setInfoAboveAlbumPages(shown);
    saveAlbumBuilderSetting();
    if (m_buildAlbum)
        m_buildAlbum->resetMatList();
}

} // namespace orvella
