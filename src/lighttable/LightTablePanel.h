#pragma once

#include <QWidget>

namespace orvella {

class ImageProject;

// The light table panel of the main window: the thumbnail grid of one group of the open project.
// So far it offers what the background generator asks of it, a repaint that shows the thumbnails
// written since (QWidget::update), and what the main window asks of it, the open project. The main
// window gives it out (ImageMain::getLightTablePanel). GUI thread.
class LightTablePanel : public QWidget
{
    Q_OBJECT

public:
    explicit LightTablePanel(QWidget *parent = nullptr);
    ~LightTablePanel() override;

    // Not owned; none closes it.
    void setProject(ImageProject *project) { m_project = project; }
    ImageProject *project() const { return m_project; }

private:
    ImageProject *m_project = nullptr;
};

} // namespace orvella
