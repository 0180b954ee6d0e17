#pragma once

#include <QDialog>

#include <functional>

class QLabel;

namespace orvella {

// The modal "External Editor Setup" dialog: the program chosen for editing images and the buttons
// to locate it, to try opening the image with it and to close. Every button, and the close box,
// hands its command ("locateprogram", "testopeningimages", "close") to the listener. GUI thread.
class ExternalEditorSetup : public QDialog
{
public:
    using CommandListener = std::function<void(const QString &command)>;

    ExternalEditorSetup(QWidget *owner, CommandListener listener);

    // The program label: the file name of the program, or the prompt to locate one.
    void showProgram(const QString &programPath);

    // The close box and Escape give "close"; the dialog closes only through the listener.
    void reject() override;

private:
    CommandListener m_listener;
    QLabel *m_programLabel = nullptr;
};

} // namespace orvella
