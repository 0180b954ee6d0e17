#pragma once

#include "framework/FrameMinimizedNotifier.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class QProgressBar;

namespace orvella {

class MessageParent;
class MinimizableWindow;

// The background generator's small progress window, not modal, placed near the owner's top right
// corner. Its close box and Escape do not close it: the close box calls the close request, and the
// generator decides. GUI thread only.
class ImportProgressWindow final : public QDialog, public FrameMinimizedNotifier
{
public:
    ImportProgressWindow(QWidget *owner, std::function<void()> closeRequested);
    ~ImportProgressWindow() override;

    void setProgress(const QString &title, int maximum, int value);
    // Kept while the main window is minimised; hidden and deleted once it is restored.
    void park(const std::shared_ptr<MessageParent> &messages);
    void frameIsMinimized(bool minimized) override;

    QProgressBar *bar() const { return m_bar; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_closeRequested;
    QProgressBar *m_bar = nullptr; // child
    QPointer<QWidget> m_parkedWith;
    MinimizableWindow *m_parkedNotifier = nullptr; // the parked-with window, not owned
};

} // namespace orvella
