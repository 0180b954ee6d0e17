#pragma once

#include "shell/CloseSynchronizer.h"

#include <QDialog>

#include <memory>

namespace orvella {

class ImageMain;
class OpenProjectPanel;

// The welcome dialog after start-up: create a new project, open a known one, or go on to the main
// window without a project. The start-up waits on its close synchroniser. GUI thread.
class ImageMainWelcome : public QDialog
{
    Q_OBJECT

public:
    // Builds and shows the dialog and returns; the caller waits on getCloseSynchronizer(), which
    // outlives the dialog.
    explicit ImageMainWelcome(ImageMain *mainWindow);
    ~ImageMainWelcome() override;

    std::shared_ptr<CloseSynchronizer> getCloseSynchronizer() const { return m_closed; }

private:
    ImageMain *m_mainWindow; // not owned
    std::shared_ptr<CloseSynchronizer> m_closed = std::make_shared<CloseSynchronizer>();
};

} // namespace orvella
