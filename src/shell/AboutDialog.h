#pragma once

#include <QDialog>

namespace orvella {

// The Help menu's About dialog: the program's name, its maker, the legal notice and the full
// version. Not modal; its OK button disposes it, and it deletes itself when closed. GUI thread.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    // Builds the dialog, neither shown nor placed.
    explicit AboutDialog(QWidget *mainWindow);
    ~AboutDialog() override;

    // Builds a new dialog and shows it centred over the main window.
    static AboutDialog *showAbout(QWidget *mainWindow);

    // The OK button.
    void actionPerformed(const QString &command);
};

} // namespace orvella
