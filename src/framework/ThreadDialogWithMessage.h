#pragma once

#include "framework/DisposableDialog.h"
#include "framework/ProgressBarListener.h"

#include <QRect>
#include <QString>

class QLabel;

namespace orvella {

// A titled progress dialog of a caller-chosen size with a message line above its bar, centred
// horizontally over the reference rectangle with its bottom edge on the rectangle's centre line.
// Shown by a thread of its own like ThreadDialog (run), and a task-bar progress receiver that never
// asks the work to stop.
//
// Threads: made on the GUI thread. run, the bar and progress operations, the getters and dispose are
// accepted from any thread; dispose is the last call (the dialog deletes itself).
class ThreadDialogWithMessage : public DisposableDialog, public ProgressBarListener
{
    Q_OBJECT

public:
    ThreadDialogWithMessage(QWidget *owner,
                            int maximum,
                            const QRect &reference,
                            bool modal,
                            int width,
                            int height,
                            const QString &title,
                            const QString &message);
    // Maximum 0. The native-modal flag is DisposableDialog's.
    ThreadDialogWithMessage(QWidget *owner,
                            const QRect &reference,
                            bool modal,
                            int width,
                            int height,
                            const QString &title,
                            const QString &message,
                            bool nativeModal = false);

    // Where a dialog of that size goes over the rectangle.
    static QPoint locationOver(const QRect &reference, int width, int height);

    void run();
    // GUI thread: places the dialog as ProgressBarDialog places its own.
    void setLocation(const QRect &reference);

    // Any thread. Hides the bar only; the message and the dialog stay.
    void hideProgressBar() override;
    // The dialog's title stays: nothing.
    void updateBriefingText(const QString &text) override;
    void initProgressBar() override;

    // GUI thread. Null when the message was null or empty.
    QLabel *messageLabel() const { return m_messageLabel; }

protected:
    // Wherever it was placed, a progress window hides no control of the window it follows.
    void showEvent(QShowEvent *event) override;

private:
    struct Building
    {
    };
    ThreadDialogWithMessage(QWidget *owner,
                            int maximum,
                            const QRect &reference,
                            bool modal,
                            int width,
                            int height,
                            const QString &title,
                            const QString &message,
                            bool nativeModal,
                            Building);

    QLabel *m_messageLabel = nullptr; // child of the content pane
};

} // namespace orvella
