#pragma once

#include "framework/FrameMinimizedNotifier.h"

#include <QDialog>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

class QLabel;

namespace orvella {

class MinimizableWindow;

// The program's own dialog base. Elsewhere than on a Mac it is a plain dialog with the modality it
// was made with. On a Mac it draws its own title bar (22 pixels, a close button and the title in
// bold) instead of the platform's, is made modal by disabling the main window, and hides while the
// main window is minimised. Callers fill getContentPane, size the dialog with setSize, title it with
// setTitle and end it with dispose, the same everywhere.
//
// Threads: made and touched on the GUI thread, except dispose, which may be called from any thread
// and is the last call: the dialog deletes itself afterwards. Dialogs shown from a thread of their
// own (the progress dialogs) use showUntilDisposed.
class DisposableDialog : public QDialog, public FrameMinimizedNotifier
{
    Q_OBJECT

public:
    static constexpr int TITLE_BAR_HEIGHT = 22;

    // The minimise owner is the window whose minimising the dialog follows on a Mac (the main
    // window): a widget that is a MinimizableWindow; any other widget, or null, is none. Not owned.
    // On a Mac the platform dialog is modal only with the native-modal flag; elsewhere it has the
    // requested modality.
    DisposableDialog(
        QWidget *minimizeOwner, QWidget *owner, const QString &title, bool modal, bool nativeModal = false);
    ~DisposableDialog() override;

    // What callers fill: the panel below the own title bar on a Mac, the dialog itself elsewhere.
    QWidget *getContentPane();
    void setTitle(const QString &title);
    // On a Mac the own title bar's height is added.
    void setSize(int width, int height);
    void setSize(const QSize &size);
    // A dialog that is not resizable keeps the size setSize gives it.
    void setResizable(bool resizable);
    // On a Mac, the first showing lays out the own title bar above the content.
    void setVisible(bool visible) override;
    // Records the wish; on a Mac a modal wish disables the main window. Elsewhere the modality given
    // to the constructor stays.
    void setModal(bool modal);
    bool isModalWanted() const { return m_modalWanted; }

    // Any thread: hides the dialog, releases a caller waiting in showUntilDisposed, enables the main
    // window again where this dialog disabled it, and deletes the dialog later on the GUI thread.
    void dispose();

    void frameIsMinimized(bool minimized) override;

protected:
    // Any thread: has the GUI thread show the dialog and, when it is modal in the platform's sense,
    // returns only once it is disposed. On the GUI thread the wait runs the events meanwhile.
    void showUntilDisposed();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct DisposeGate;

    static bool onMac();
    void buildOwnTitleBar();
    void finishDispose();

    // Both null, or the same window; not owned.
    QWidget *m_minimizeOwner = nullptr;
    MinimizableWindow *m_minimizeListeners = nullptr;
    std::shared_ptr<DisposeGate> m_gate;
    QWidget *m_innerPanel = nullptr; // on a Mac; child of the dialog
    QWidget *m_titleBar = nullptr;   // on a Mac; child of the dialog
    QLabel *m_titleLabel = nullptr;  // on a Mac; child of the title bar
    QLabel *m_closeButton = nullptr; // on a Mac; child of the title bar
    QPoint m_lastPoint;
    bool m_decorationsPlaced = false;
    bool m_modalWanted = false;
    bool m_nativeModal = false;
    bool m_resizable = true;
    bool m_ownerDisabled = false;
};

} // namespace orvella
