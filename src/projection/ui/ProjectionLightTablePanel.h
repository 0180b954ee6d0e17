#pragma once

#include "albumdesigner/AlbumLightTablePanel.h"

namespace orvella {

class FullScreenProjection;
class ProjectionControlRow;

// The images browser of the projection's template panel: the album light table's strip of one
// image group, from which images are dragged onto the projection, under the projection's control
// row with the image groups in place of the frame groups.
//
// GUI thread.
class ProjectionLightTablePanel : public AlbumLightTablePanel
{
    Q_OBJECT

public:
    ProjectionLightTablePanel(FullScreenProjection &window, LightTableRoles roles, QWidget *parent);
    ~ProjectionLightTablePanel() override;

    ProjectionControlRow &controls() const { return *m_controls; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ProjectionControlRow *m_controls = nullptr; // child
};

} // namespace orvella
