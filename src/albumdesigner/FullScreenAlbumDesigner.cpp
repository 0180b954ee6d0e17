#include "albumdesigner/FullScreenAlbumDesigner.h"

#include "albumdesigner/EditAlbumImage.h"

#include <QPointer>
#include <QVBoxLayout>

namespace orvella {

namespace {

QPointer<FullScreenAlbumDesigner> &instance()
{
    static QPointer<FullScreenAlbumDesigner> designer;
    return designer;
}

} // namespace

FullScreenAlbumDesigner::FullScreenAlbumDesigner(QWidget *mainWindow, AlbumMain &albumMain)
    : QMainWindow(mainWindow, Qt::Window)
    , m_albumMain(albumMain)
    , m_mainPanel(new QWidget)
    , m_pagePanel(new QWidget(m_mainPanel))
    , m_editPane(new EditAlbumImage(*this, mainWindow))
{
    instance() = this;
    setWindowTitle(QStringLiteral("Album Designer"));
    auto *layout = new QVBoxLayout(m_mainPanel);
    layout->addWidget(m_pagePanel);
    new QVBoxLayout(m_pagePanel);
    setCentralWidget(m_mainPanel);
    m_editPane->setParent(this);
    m_editPane->hide();
}

FullScreenAlbumDesigner::~FullScreenAlbumDesigner() = default;

FullScreenAlbumDesigner *FullScreenAlbumDesigner::getInstance()
{
    return instance();
}

QWidget *FullScreenAlbumDesigner::getFrame() const
{
    return const_cast<FullScreenAlbumDesigner *>(this);
}

void FullScreenAlbumDesigner::updateEditImage()
{
    m_editPane->updateImage();
}

void FullScreenAlbumDesigner::showEditImage(AlbumMatPage &side, const std::shared_ptr<CropSet> &crop,
                                            const std::shared_ptr<ImageData> &image)
{
    if (m_editing)
        return;
    m_editing = true;
    m_editPane->setImage(side, crop, image);
    takeCentralWidget();
    m_mainPanel->setParent(this);
    m_mainPanel->hide();
    setCentralWidget(m_editPane);
    m_editPane->show();
}

void FullScreenAlbumDesigner::showFullScreenAlbumDesigner()
{
    m_editing = false;
    takeCentralWidget();
    m_editPane->setParent(this);
    m_editPane->hide();
    setCentralWidget(m_mainPanel);
    m_mainPanel->show();
}

QWidget *FullScreenAlbumDesigner::getFullScreenContainer() const
{
    return m_pagePanel;
}

QSize FullScreenAlbumDesigner::getPageAreaAllowance() const
{
    return QSize(282, 220);
}

bool FullScreenAlbumDesigner::isEditing() const
{
    return m_editing && m_editPane->isEditing();
}

EditAlbumImage &FullScreenAlbumDesigner::getEditPane() const
{
    return *m_editPane;
}

} // namespace orvella
