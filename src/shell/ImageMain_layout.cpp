// The main window's layout: the grid of the side columns and the tabs, the tabs and their change,
// the enabling of what needs a project, the title and the Quick Tools palette.

#include "shell/ImageMain.h"

#include "albumbuilder/AlbumMain.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/StudioPreferences.h"
#include "editor/ImageEditor.h"
#include "editor/ImageNavigation.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "image/ImageData.h"
#include "labproducts/ui/LabTemplateDesignerContainer.h"
#include "lighttable/LightTablePanel.h"
#include "orderentry/InvoiceMain.h"
#include "project/ImageProject.h"
#include "project/ui/ImageFiling.h"
#include "shell/ImageMainLab.h"
#include "shell/ImageMainMenus.h"
#include "shell/ImageMainToolbar.h"
#include "shell/ImageMainTools.h"
#include "storefront/ui/WebAlbumManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

namespace orvella {

namespace {

// These indexes must match the columns given to the grid in buildDisplay, {10, 0, 0, FILL, 10, 0}:
// both side columns start at width 0 and are opened by setting their width.
constexpr int kImageMainFilingColumn = 1;
constexpr int kImageMainAlbumColumn = 2;
constexpr int kImageMainFilingWidth = 200;
constexpr int kImageMainAlbumWidth = 252;

// Not maximised, the window is at most 1024 by 768 and keeps 100 pixels of the screen free,
// centred on the screen.
QRect imageMainWindowGeometry(const QRect &screen)
{
    // On a 1920 by 1080 screen this gives 1024 by 768 at (448, 156); on a 1024 by 768 screen, 924
    // by 668 at (50, 50).
    const int width = std::min(screen.width() - 100, 1024);
    const int height = std::min(screen.height() - 100, 768);
    return QRect(screen.x() + screen.width() / 2 - width / 2,
                 screen.y() + screen.height() / 2 - height / 2,
                 width,
                 height);
}

// The tab titles are plain text one HTML size up (size 4 of the default 3), which Qt's tab bar
// cannot show as HTML.
QFont imageMainTabFont(QFont font)
{
    // A QFont is sized in points or in pixels, and the unit not in use reads -1. 10 points become
    // 12; 13 pixels become 15.6, rounded to 16.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.2);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qRound(font.pixelSize() * 1.2));
    return font;
}

// The button's signals are blocked while it changes, so that showing a state on the palette does
// not run the palette's command again. A null button is accepted.
void imageMainSetChecked(QAbstractButton *button, bool checked)
{
    if (!button || button->isChecked() == checked)
        return;
    const QSignalBlocker quiet(button);
    button->setChecked(checked);
}

void imageMainEnable(QWidget *component, bool enabled)
{
    if (component)
        WidgetUtils::enableEntireComponent(component, enabled);
}

// What enableProjComps and disableProjComps switch besides the menu items, in their order.
struct ImageMainProjectParts
{
    QTabWidget *tabs;
    QWidget *albumColumn;
    QWidget *filing;
    ImageEditor *editor;
    QWidget *lightTable;
    QWidget *digitalProducts;
};

// Parts that are null are skipped. The invoice and storefront pages are not listed: as children of
// the tab widget they are disabled along with it by Qt.
void imageMainEnableParts(const ImageMainProjectParts &parts, bool enabled)
{
    if (parts.tabs)
        parts.tabs->setEnabled(enabled);
    imageMainEnable(parts.albumColumn, enabled);
    imageMainEnable(parts.filing, enabled);
    // The editor keeps the controls of parts not built yet switched off.
    if (parts.editor)
        parts.editor->enableEntireComponent(parts.editor, enabled);
    imageMainEnable(parts.lightTable, enabled);
    imageMainEnable(parts.digitalProducts, enabled);
}

// The tab change: the light table's tool box, the image information window and the invoice follow
// the selected tab.
void imageMainTabChanged(QWidget &window,
                         QWidget *selected,
                         LightTablePanel *lightTable,
                         ImageEditor *editor,
                         InvoiceMain *invoices)
{
    // The light table, editor and invoice must not be null. The selected page may be: it then
    // matches none of them, and everything is treated as left.
    if (selected != lightTable)
        lightTable->hideBox();
    // The image information window belongs to the Edit/Order tab.
    if (selected == editor)
        editor->getImageNav()->revealInfo();
    else
        editor->getImageNav()->hideInfo();
    if (selected == invoices) {
        // The pane is set whenever the tab is chosen, but the invoice listens to the project only
        // when that has a current order.
        invoices->setPane();
        ImageProject *project = AppState::getProject();
        if (project && project->getCurrentOrder())
            invoices->listenTo(project);
    } else if (invoices->wasShown()) {
        // The invoice's pictures go as soon as the tab is left.
        window.setCursor(Qt::WaitCursor);
        // Reached only if the invoice had been shown, so changes between other tabs cost nothing.
        // It stops listening before it is cleared.
        invoices->setShown(false);
        invoices->listenTo(nullptr);
        invoices->clearInvoice();
        window.unsetCursor();
    }
}

} // namespace

// The pages, the filing panel, the album builder and the storefront must have been made before:
// they are placed in the grid without a check.
void ImageMain::buildDisplay()
{
    m_content = new QWidget(this);
    m_layout
        = new TableLayout({10, 0, 0, TableLayout::FILL, 10, 0}, {10, TableLayout::FILL, 10, 0}, m_content);
    setCentralWidget(m_content);

    setWindowTitle(ImageMainLab::titlePrefix());

    m_tabs = new QTabWidget(m_content);
    m_tabs->tabBar()->setFont(imageMainTabFont(m_tabs->tabBar()->font()));
    setupTabs();
    m_layout->addWidget(m_tabs, QStringLiteral("3,1"));
    m_layout->addWidget(m_albumMain->getColumnPanel(), QStringLiteral("2,1"));
    m_layout->addWidget(m_imageFiling, QStringLiteral("1,1"));
    m_tabs->setCurrentWidget(m_lightTable);

    if (const QScreen *display = screen())
        setGeometry(imageMainWindowGeometry(display->geometry()));
}

void ImageMain::setupTabs()
{
    if (!m_tabs)
        return;
    // Clearing and refilling the tabs changes the current page, and the handler would react to
    // each step. Disconnecting also keeps a repeated call from leaving two handlers connected.
    disconnect(m_tabs, &QTabWidget::currentChanged, this, nullptr);
    // Removes the pages without deleting them, so the same widgets can be added again.
    m_tabs->clear();

    m_tabs->addTab(m_lightTable, QStringLiteral("Light Table"));
    m_tabs->addTab(m_imageEditor, QStringLiteral("Edit/Order"));
    if (StudioPreferences::getShowDigitalProductsTab()) {
        m_tabs->addTab(m_digitalProducts, QStringLiteral("Digital Products"));
    } else {
        // Left out of the tabs, the page still exists and is hidden explicitly.
        m_digitalProducts->hide();
    }
    m_tabs->addTab(m_invoiceMain, QStringLiteral("Invoicing"));
    m_tabs->addTab(m_storefront->getMainPanel(), QStringLiteral("Storefront"));

    m_tabs->updateGeometry();
    m_tabs->update();
    // Connected last, because adding the first tab already makes it current.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        imageMainTabChanged(*this, m_tabs->widget(index), m_lightTable, m_imageEditor, m_invoiceMain);
    });
}

// Does nothing before buildDisplay has run. The callers change column widths first and then come
// here to have the grid laid out again.
void ImageMain::updateLayout()
{
    if (m_layout)
        m_layout->invalidate();
    if (m_content) {
        m_content->updateGeometry();
        m_content->update();
    }
}

void ImageMain::showLightTable()
{
    if (m_tabs && m_lightTable)
        m_tabs->setCurrentWidget(m_lightTable);
}

void ImageMain::showImageEditor()
{
    // A disabled tab is not selected. If the editor is in no tab, indexOf gives -1, for which
    // isTabEnabled is false.
    if (m_tabs && m_imageEditor && m_tabs->isTabEnabled(m_tabs->indexOf(m_imageEditor)))
        m_tabs->setCurrentWidget(m_imageEditor);
}

void ImageMain::editImage(const std::shared_ptr<ImageData> &image, bool checkResolution)
{
    // The tab is shown even when there is no image to load. In the production edition
    // checkResolution is not passed on.
    showImageEditor();
    if (m_imageEditor && image) {
        m_imageEditor->setImageData(image);
        if (!AppState::isProductionEdition())
            m_imageEditor->setCheckRes(checkResolution);
    }
}

void ImageMain::goToImage(const std::shared_ptr<ImageData> &image)
{
    if (m_lightTable && image)
        m_lightTable->goToImage(image);
    // Shown even when the image is null.
    showLightTable();
}

void ImageMain::setImageList(const std::vector<std::shared_ptr<ImageData>> &images)
{
    if (m_imageEditor)
        m_imageEditor->setImageList(images);
}

void ImageMain::showFilingColumn(bool show)
{
    if (!m_layout)
        return;
    // Width 0 hides the column. The menu tick and the palette's toggle are then brought in line,
    // whichever of them the change came from.
    m_layout->setColumnSize(kImageMainFilingColumn, show ? kImageMainFilingWidth : 0);
    ImageMainMenus::tick(m_menus->viewItems().filing, show);
    if (ImageMainToolbar *palette = m_tools->quickTools())
        imageMainSetChecked(palette->filingToggle(), show);
    updateLayout();
}

void ImageMain::showAlbumColumn(bool show)
{
    if (!m_layout)
        return;
    // The menu's tick decides whether the column may open. Ticked, show gives 252 and hide gives
    // 0; unticked, hide still gives 0, but show changes nothing and returns.
    const QAction *albumItem = m_menus->viewItems().albumBuilder;
    const bool ticked = albumItem && albumItem->isChecked();
    if (ticked)
        m_layout->setColumnSize(kImageMainAlbumColumn, show ? kImageMainAlbumWidth : 0);
    else if (!show)
        m_layout->setColumnSize(kImageMainAlbumColumn, 0);
    else
        return;
    updateLayout();
    if (QWidget *column = m_albumMain ? m_albumMain->getColumnPanel() : nullptr) {
        column->update();
        // The widget stays shown even when the column is being hidden: the column's width of 0
        // hides it, not the widget's own state.
        column->show();
    }
}

void ImageMain::showBuildAlbum(bool show)
{
    if (ImageMainToolbar *palette = m_tools->quickTools())
        imageMainSetChecked(palette->albumToggle(), show);
    // Must come before showAlbumColumn, which reads this tick and would refuse to open the column
    // without it.
    ImageMainMenus::tick(m_menus->viewItems().albumBuilder, show);
    if (!show && m_albumMain)
        m_albumMain->killFullScreenDesigner();
    showAlbumColumn(show);
}

void ImageMain::showDigitalProductsTab(QAction *item)
{
    if (!item)
        return;
    // The item already carries its new state here, while the preference still holds the old one.
    // If the tab is present and its designer will not close, the tick is put back and nothing is
    // saved.
    if (StudioPreferences::getShowDigitalProductsTab() && m_digitalProducts
        && !m_digitalProducts->closeDesigner()) {
        ImageMainMenus::tick(item, true);
        return;
    }
    // Stored before setupTabs, which reads this preference to decide whether to add the tab.
    StudioPreferences::setShowDigitalProductsTab(item->isChecked());
    PreferencesFile::saveSystemPreferences();
    setupTabs();
    if (item->isChecked() && m_tabs) {
        const int index = m_tabs->indexOf(m_digitalProducts);
        if (m_tabs->isTabEnabled(index))
            m_tabs->setCurrentIndex(index);
    }
}

void ImageMain::enableProjComps()
{
    imageMainEnableParts({m_tabs,
                          m_albumMain ? m_albumMain->getColumnPanel() : nullptr,
                          m_imageFiling,
                          m_imageEditor,
                          m_lightTable,
                          m_digitalProducts},
                         true);
    // Reaches the items registered with addProjectItem; an item that is not registered keeps its
    // state.
    m_menus->setProjectItemsEnabled(true);
}

void ImageMain::disableProjComps()
{
    // With a project open nothing is switched off, so a caller such as the welcome dialog's Cancel
    // need not check first.
    if (getProject())
        return;
    imageMainEnableParts({m_tabs,
                          m_albumMain ? m_albumMain->getColumnPanel() : nullptr,
                          m_imageFiling,
                          m_imageEditor,
                          m_lightTable,
                          m_digitalProducts},
                         false);
    m_menus->setProjectItemsEnabled(false);
}

} // namespace orvella
