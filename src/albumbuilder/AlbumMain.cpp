#include "albumbuilder/AlbumMain.h"

#include "album/AlbumPlacing.h"
#include "album/BuildAlbum.h"
#include "albumbuilder/ImageOrderQuickCorrelation.h"
#include "albumdesigner/AlbumStripView.h"
#include "editor/ImageEditor.h"
#include "image/ImageData.h"
#include "lighttable/LightTablePanel.h"
#include "orderentry/InvoiceMain.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include <QFileInfo>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace orvella {

AlbumMain::AlbumMain(QWidget *mainWindow)
    : m_mainWindow(mainWindow)
    , m_columnPanel(new QWidget(mainWindow))
    , m_stripArea(new QScrollArea(m_columnPanel))
{
    auto *layout = new QVBoxLayout(m_columnPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stripArea);
    m_stripArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stripArea->setWidgetResizable(false);
    AlbumViews::install(this);
}

AlbumMain::~AlbumMain()
{
    if (AlbumViews::get() == this)
        AlbumViews::install(nullptr);
    delete m_stripArea->takeWidget();
}

void AlbumMain::closeAlbumFile()
{
    closeBuildAlbum();
    m_albumOpen = false;
}

void AlbumMain::startBuildAlbum(const QMap<QString, QString> &record, const QString &recordFile)
{
    closeBuildAlbum();
    m_buildAlbum = recordFile.isNull()
                       ? std::make_unique<BuildAlbum>(record)
                       : std::make_unique<BuildAlbum>(record, QFileInfo(recordFile).absolutePath(), true);
    if (!m_buildAlbum->isOpened()) {
        m_buildAlbum.reset();
        return;
    }
    m_stripView = new AlbumStripView(*m_buildAlbum);
    m_stripArea->setWidget(m_stripView);
}

void AlbumMain::closeBuildAlbum()
{
    if (!m_buildAlbum)
        return;
    delete m_stripArea->takeWidget();
    m_stripView = nullptr;
    m_buildAlbum->setImagesNotInAlbum();
    m_buildAlbum.reset();
}

QWidget *AlbumMain::getDialogParent()
{
    return m_mainWindow;
}

void AlbumMain::repaintLightTable()
{
    if (LightTablePanel *panel = ImageMain::getLightTablePanel())
        panel->update();
}

void AlbumMain::updateImageEditorCropSets(const std::shared_ptr<ImageData> &image,
                                          const std::shared_ptr<CropSet> &crop)
{
    ImageEditor *editor = ImageMain::getImageEditor();
    if (!editor || !image || editor->getImageData() != image)
        return;
    editor->updateCropSetList();
    if (crop)
        editor->setCurrentCropSet(crop);
}

void AlbumMain::openOrder(Order &order)
{
    ImageMain *main = ImageMain::instance();
    if (InvoiceMain *invoices = main ? main->getInvoiceMain() : nullptr) {
        invoices->openOrder(&order);
        return;
    }
    if (ImageProject *project = ImageMain::getProject()) {
        project->setCurrentOrder(&order);
        project->saveProject();
    }
}

void AlbumMain::askOrderSize(const OrderSizeQuestion &question)
{
    ImageOrderQuickCorrelation::ask(question);
}

bool AlbumMain::removeFromOpenAlbum(const std::shared_ptr<ImageData> &image)
{
    return !m_buildAlbum || m_buildAlbum->removeImageFromAlbum(image);
}

QImage AlbumMain::getLowResImage(ImageData &image, const CropSet *crop)
{
    return image.getLowResImageColorized(crop);
}

} // namespace orvella
