#include "albumdesigner/BuildAlbumFullScreen.h"

namespace orvella {

BuildAlbumFullScreen::BuildAlbumFullScreen(AlbumMain &albumMain)
    : m_albumMain(albumMain)
{}

BuildAlbumFullScreen::~BuildAlbumFullScreen() = default;

void BuildAlbumFullScreen::newAlbumFullScreenSetup(bool) {}

void BuildAlbumFullScreen::closeMatFullScreen() {}

void BuildAlbumFullScreen::showMatFullScreen(AlbumMat &, bool) {}

void BuildAlbumFullScreen::rebuildMatFullScreen() {}

void BuildAlbumFullScreen::showMatFullScreenNonDesigner(AlbumMat &, bool) {}

} // namespace orvella
