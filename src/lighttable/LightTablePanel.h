#pragma once

#include <QWidget>

namespace orvella {

// The light table panel of the main window: the thumbnail grid of one group of the open project.
// So far it offers what the background generator asks of it: a repaint shows the thumbnails
// written since (QWidget::update). The main window gives it out (ImageMain::getLightTablePanel). GUI
// thread.
class LightTablePanel : public QWidget
{
    Q_OBJECT

public:
    explicit LightTablePanel(QWidget *parent = nullptr);
    ~LightTablePanel() override;
};

} // namespace orvella
