#pragma once

#include <QDialog>

namespace orvella {

// The Help menu's About dialog: the program's name, its maker, the legal notice and the full
// version. Not modal. GUI thread.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *mainWindow);
    ~AboutDialog() override;

    // Builds and shows a new dialog over the main window; it deletes itself when closed.
    static AboutDialog *showAbout(QWidget *mainWindow);
};

} // namespace orvella
