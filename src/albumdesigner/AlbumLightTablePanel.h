#pragma once

#include <QWidget>

namespace orvella {

// A one-row strip of thumbnails of one image group of the open project, with the "Image Groups: "
// selector above it: the light table of the designers' windows, from which images are dragged into
// mat openings and image areas. Its find and compare keys act for the owner's window while the
// owner marks the panel active. GUI thread.
class AlbumLightTablePanel : public QWidget
{
public:
    // The owner is the window or tab that holds the panel; composites are left out unless shown.
    explicit AlbumLightTablePanel(QWidget *owner, bool showComposites = false, QWidget *parent = nullptr);
    ~AlbumLightTablePanel() override;

    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }

private:
    QWidget *m_owner;
    bool m_showComposites;
    bool m_active = false;
};

} // namespace orvella
