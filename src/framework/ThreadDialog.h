#pragma once

#include "framework/DisposableDialog.h"

#include <QRect>
#include <QString>

namespace orvella {

class ThreadSafeProgressBar;

// A progress bar in an untitled dialog (325 by 50 pixels, not resizable) placed over the window
// whose work it follows, made to be shown by a thread of its own: run shows it and, for a modal
// dialog, returns once the work disposes it, while the work moves the bar.
//
// Threads: made on the GUI thread. run, the bar operations and dispose are accepted from any thread;
// dispose is the last call (the dialog deletes itself).
class ThreadDialog : public DisposableDialog
{
    Q_OBJECT

public:
    static constexpr int WIDTH = 325;
    static constexpr int HEIGHT = 50;
    static constexpr int MAC_HEIGHT = 30;

    // Over the owner's bounds; the owner is also the window whose minimising the dialog follows.
    ThreadDialog(QWidget *owner, int maximum, bool modal);
    // Over the rectangle; the main window is the one whose minimising the dialog follows.
    ThreadDialog(QWidget *owner, int maximum, const QRect &reference, bool modal);
    // As above, always modal.
    ThreadDialog(QWidget *owner, int maximum, const QRect &reference);

    // Has the GUI thread show the dialog; a modal one returns only once disposed, except on a Mac,
    // where such a dialog disables the main window instead and this returns at once.
    void run();
    // GUI thread: places the dialog over the rectangle again.
    void setLocation(const QRect &reference);

    // Any thread.
    void setMaximum(int maximum);
    void setValue(int value);
    void setString(const QString &text);
    void setStringPainted(bool painted);

    // GUI thread.
    ThreadSafeProgressBar *progressBar() const { return m_bar; }

protected:
    // Wherever it was placed, a progress window hides no control of the window it follows.
    void showEvent(QShowEvent *event) override;

private:
    ThreadDialog(QWidget *minimizeOwner, QWidget *owner, int maximum, const QRect &reference, bool modal);

    ThreadSafeProgressBar *m_bar = nullptr; // child of the content pane
};

} // namespace orvella
