#pragma once

#include <QDialog>

#include <functional>

class QPushButton;

namespace orvella {

// A small window over its owner that says what the program waits for, with a busy bar and a
// "Cancel" button, modal to the owner's window only, so that the rest of the program goes on.
// "Cancel", Escape or the close box hide it and tell the waiting work once; the work, which ends
// soon after, closes it for good with finish. GUI thread.
class CancellableWaitDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int WIDTH = 325;
    static constexpr int HEIGHT = 100;

    // Shown at once. onCancel runs on the GUI thread at the first cancel.
    CancellableWaitDialog(QWidget *owner, const QString &title, const QString &message, std::function<void()> onCancel);

    // The work ended: hides the dialog and deletes it later, telling nothing.
    void finish();
    QPushButton *cancelButton() const { return m_cancel; }

public Q_SLOTS:
    void reject() override;

private:
    std::function<void()> m_onCancel; // emptied once run
    QPushButton *m_cancel;            // owned by the dialog
};

} // namespace orvella
