#include "albumdesigner/AlbumLightTablePanel.h"

namespace orvella {

AlbumLightTablePanel::AlbumLightTablePanel(QWidget *owner, bool showComposites, QWidget *parent)
    : QWidget(parent)
    , m_owner(owner)
    , m_showComposites(showComposites)
{}

AlbumLightTablePanel::~AlbumLightTablePanel() = default;

} // namespace orvella
