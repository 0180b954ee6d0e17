#pragma once

#include <QDialog>

#include <functional>

namespace orvella {

// The modal "Saving" message ("Please wait..." beside the hourglass) over the designer's window
// while a composite's files are written. The GUI thread cannot repaint while it works itself, so
// the steps run on a worker and the GUI thread waits in a local event loop that paints and serves
// the worker's hand-offs but takes no input. GUI thread.
class SavingMessage : public QDialog
{
    Q_OBJECT

public:
    explicit SavingMessage(QWidget *owner);

    // Shows the message, runs the steps on a worker and returns once they are done and the message
    // is gone.
    static void runWhileShown(QWidget *owner, const std::function<void()> &steps);
};

} // namespace orvella
