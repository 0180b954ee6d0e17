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
#include "lab/OrvelLab.h"
#include "labproducts/ui/LabTemplateDesignerContainer.h"
#include "lighttable/LightTablePanel.h"
#include "order/Order.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "orderentry/InvoiceMain.h"
#include "project/ImageProject.h"
#include "project/ui/ImageFiling.h"
#include "shell/ImageMainToolbar.h"
#include "storefront/ui/WebAlbumManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

namespace orvella {

namespace {

constexpr int kImageMainFilingColumn = 1;
constexpr int kImageMainAlbumColumn = 2;
constexpr int kImageMainFilingWidth = 200;
constexpr int kImageMainAlbumWidth = 252;

// Not maximised, the window is at most 1024 by 768 and keeps 100 pixels of the screen free,
// centred on the screen.
QRect imageMainWindowGeometry(const QRect &screen)
{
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
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.2);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qRound(font.pixelSize() * 1.2));
    return font;
}

void imageMainSetChecked(QAction *item, bool checked)
{
    if (!item || item->isChecked() == checked)
        return;
    const QSignalBlocker quiet(item);
    item->setChecked(checked);
}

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

} // namespace

void ImageMain::buildDisplay()
{
    m_content = new QWidget(this);
    m_layout
        = new TableLayout({10, 0, 0, TableLayout::FILL, 10, 0}, {10, TableLayout::FILL, 10, 0}, m_content);
    setCentralWidget(m_content);

    setWindowTitle(titlePrefix());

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
    disconnect(m_tabs, &QTabWidget::currentChanged, this, nullptr);
    m_tabs->clear();

    m_tabs->addTab(m_lightTable, QStringLiteral("Light Table"));
    m_tabs->addTab(m_imageEditor, QStringLiteral("Edit/Order"));
    if (StudioPreferences::getShowDigitalProductsTab()) {
        m_tabs->addTab(m_digitalProducts, QStringLiteral("Digital Products"));
    } else {
        m_digitalProducts->hide();
    }
    m_tabs->addTab(m_invoiceMain, QStringLiteral("Invoicing"));
    m_tabs->addTab(m_storefront->getMainPanel(), QStringLiteral("Storefront"));

    m_tabs->updateGeometry();
    m_tabs->update();
    connect(m_tabs, &QTabWidget::currentChanged, this, &ImageMain::tabChanged);
}

void ImageMain::tabChanged(int index)
{
    QWidget *selected = m_tabs->widget(index);
    if (selected != m_lightTable)
        m_lightTable->hideBox();
    // The image information window belongs to the Edit/Order tab.
    if (selected == m_imageEditor)
        m_imageEditor->getImageNav()->revealInfo();
    else
        m_imageEditor->getImageNav()->hideInfo();
    if (selected == m_invoiceMain) {
        m_invoiceMain->setPane();
        ImageProject *project = getProject();
        if (project && project->getCurrentOrder())
            m_invoiceMain->listenTo(project);
    } else if (m_invoiceMain->wasShown()) {
        // The invoice's pictures go as soon as the tab is left.
        setCursor(Qt::WaitCursor);
        m_invoiceMain->setShown(false);
        m_invoiceMain->listenTo(nullptr);
        m_invoiceMain->clearInvoice();
        unsetCursor();
    }
}

bool ImageMain::isLightTableSelected() const
{
    return m_tabs && m_lightTable && m_tabs->currentWidget() == m_lightTable;
}

std::size_t ImageMain::lightTableSelectionCount() const
{
    return m_lightTable ? m_lightTable->getSelectedImages().size() : 0;
}

void ImageMain::selectAllOnLightTable()
{
    if (m_lightTable)
        m_lightTable->selectAllFromPanel();
}

void ImageMain::deleteLightTableSelection()
{
    if (m_lightTable)
        m_lightTable->deleteSelectedImages();
}

bool ImageMain::isImageEditorSelected() const
{
    return m_tabs && m_imageEditor && m_tabs->currentWidget() == m_imageEditor;
}

bool ImageMain::isEditorQuantityFieldSelected() const
{
    // The production edition's view has no quantities panel.
    const ImageOrderQuickDisplay *quantities = m_imageEditor ? m_imageEditor->getOrderDisplay() : nullptr;
    return quantities && quantities->isTextFieldSelected();
}

bool ImageMain::hasEditorImage() const
{
    return m_imageEditor && m_imageEditor->getImageData();
}

bool ImageMain::isEditorImageOrderedOrInAlbum() const
{
    const std::shared_ptr<ImageData> image = m_imageEditor ? m_imageEditor->getImageData() : nullptr;
    if (!image)
        return false;
    if (ImageProject *project = getProject()) {
        for (const Order *order : project->getAllOrders()) {
            if (order && order->hasOrders(*image))
                return true;
        }
    }
    return image->isInAnyAlbum();
}

void ImageMain::editorDeletePressed()
{
    if (m_imageEditor)
        m_imageEditor->deletePressed();
}

void ImageMain::relayout()
{
    if (m_layout)
        m_layout->invalidate();
    if (m_content) {
        m_content->updateGeometry();
        m_content->update();
    }
}

void ImageMain::updateLayout()
{
    relayout();
}

void ImageMain::showLightTable()
{
    if (m_tabs && m_lightTable)
        m_tabs->setCurrentWidget(m_lightTable);
}

void ImageMain::showImageEditor()
{
    if (m_tabs && m_imageEditor && m_tabs->isTabEnabled(m_tabs->indexOf(m_imageEditor)))
        m_tabs->setCurrentWidget(m_imageEditor);
}

void ImageMain::editImage(const std::shared_ptr<ImageData> &image, bool checkResolution)
{
    showImageEditor();
    if (m_imageEditor && image) {
        m_imageEditor->setImageData(image);
        if (!isProductionEdition())
            m_imageEditor->setCheckRes(checkResolution);
    }
}

void ImageMain::goToImage(const std::shared_ptr<ImageData> &image)
{
    if (m_lightTable && image)
        m_lightTable->goToImage(image);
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
    m_layout->setColumnSize(kImageMainFilingColumn, show ? kImageMainFilingWidth : 0);
    imageMainSetChecked(m_filingItem, show);
    if (m_quickTools)
        imageMainSetChecked(m_quickTools->filingToggle(), show);
    relayout();
}

void ImageMain::showAlbumColumn(bool show)
{
    if (!m_layout)
        return;
    const bool ticked = m_albumItem && m_albumItem->isChecked();
    if (ticked)
        m_layout->setColumnSize(kImageMainAlbumColumn, show ? kImageMainAlbumWidth : 0);
    else if (!show)
        m_layout->setColumnSize(kImageMainAlbumColumn, 0);
    else
        return;
    relayout();
    if (QWidget *column = m_albumMain ? m_albumMain->getColumnPanel() : nullptr) {
        column->update();
        column->show();
    }
}

void ImageMain::showBuildAlbum(bool show)
{
    if (m_quickTools)
        imageMainSetChecked(m_quickTools->albumToggle(), show);
    imageMainSetChecked(m_albumItem, show);
    if (!show && m_albumMain)
        m_albumMain->killFullScreenDesigner();
    showAlbumColumn(show);
}

void ImageMain::showDigitalProductsTab(QAction *item)
{
    if (!item)
        return;
    if (StudioPreferences::getShowDigitalProductsTab() && m_digitalProducts
        && !m_digitalProducts->closeDesigner()) {
        imageMainSetChecked(item, true);
        return;
    }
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
    setProjCompsEnabled(true);
}

void ImageMain::disableProjComps()
{
    if (!getProject())
        setProjCompsEnabled(false);
}

void ImageMain::setProjCompsEnabled(bool enabled)
{
    if (m_tabs)
        m_tabs->setEnabled(enabled);
    imageMainEnable(m_albumMain ? m_albumMain->getColumnPanel() : nullptr, enabled);
    imageMainEnable(m_imageFiling, enabled);
    // The editor keeps the controls of parts not built yet switched off.
    if (m_imageEditor)
        m_imageEditor->enableEntireComponent(m_imageEditor, enabled);
    imageMainEnable(m_lightTable, enabled);
    imageMainEnable(m_digitalProducts, enabled);
    for (const QPointer<QAction> &item : m_projectDependent) {
        if (item)
            item->setEnabled(enabled);
    }
    m_projCompsDisabled = !enabled;
}

QString ImageMain::titlePrefix()
{
    const std::shared_ptr<OrvelLab> lab = getLab();
    return lab && !lab->getLabName().isEmpty() ? lab->getLabName() : QString::fromLatin1(PROGRAM_NAME);
}

ImageMainToolbar *ImageMain::getQuickTools() const
{
    return m_quickTools;
}

void ImageMain::showQuickTools()
{
    if (!m_quickTools)
        m_quickTools = new ImageMainToolbar(this);
    imageMainSetChecked(m_quickToolsItem, true);
}

void ImageMain::hideQuickTools()
{
    ImageMainToolbar *palette = m_quickTools;
    m_quickTools = nullptr;
    if (palette)
        palette->close();
    imageMainSetChecked(m_quickToolsItem, false);
    update();
}

void ImageMain::quickToolsClosed(ImageMainToolbar *palette)
{
    if (m_quickTools != palette)
        return;
    m_quickTools = nullptr;
    imageMainSetChecked(m_quickToolsItem, false);
    update();
}

} // namespace orvella
