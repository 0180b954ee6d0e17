#include "albumdesigner/AlbumMatCloneView.h"

#include "album/AlbumMat.h"
#include "album/AlbumMatPage.h"
#include "album/FullScreenClone.h"

#include <QPainter>

namespace orvella {

AlbumMatCloneView::AlbumMatCloneView(std::shared_ptr<AlbumMat> mat, QWidget *parent)
    : QWidget(parent)
    , m_mat(std::move(mat))
{
    setFixedSize(m_mat->getMatDimension());
}

AlbumMatCloneView::AlbumMatCloneView(std::shared_ptr<FullScreenClone> clone, QWidget *parent)
    : QWidget(parent)
    , m_clone(std::move(clone))
    , m_mat(m_clone, &m_clone->getCloneSide())
{
    setFixedSize(m_mat->getMatDimension());
}

AlbumMatCloneView::~AlbumMatCloneView() = default;

void AlbumMatCloneView::dispose()
{
    if (m_clone)
        m_clone->dispose();
}

void AlbumMatCloneView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_mat->paint(painter);
}

} // namespace orvella
