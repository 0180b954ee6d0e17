#include "labupload/ui/QtOrderBuildWindows.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "framework/PromptUserAccountInfo.h"
#include "framework/ThreadDialog.h"
#include "widgets/OvFileChooser.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>

#include <atomic>

namespace orvella {

namespace {

// Closing the progress window asks the build instead: the window stays until the build closes it.
class CloseToQuestion : public QObject
{
public:
    CloseToQuestion(QObject *parent, std::function<void()> closeRequested)
        : QObject(parent)
        , m_closeRequested(std::move(closeRequested))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool escape
            = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        if (event->type() == QEvent::Close || escape) {
            event->ignore();
            m_closeRequested();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_closeRequested;
};

class ThreadDialogProgress : public OrderBuildProgress
{
public:
    explicit ThreadDialogProgress(ThreadDialog *dialog)
        : m_dialog(dialog)
    {}
    ~ThreadDialogProgress() override { close(); }

    void setTitle(const QString &title) override
    {
        // Queued before any dispose that follows, so the dialog is still there when it runs.
        if (ThreadDialog *dialog = m_dialog.load())
            UiUtils::invokeLater([dialog, title] { dialog->setTitle(title); });
    }
    void setMaximum(int maximum) override
    {
        if (ThreadDialog *dialog = m_dialog.load())
            dialog->setMaximum(maximum);
    }
    void setValue(int value) override
    {
        if (ThreadDialog *dialog = m_dialog.load())
            dialog->setValue(value);
    }
    void setString(const QString &text) override
    {
        if (ThreadDialog *dialog = m_dialog.load())
            dialog->setString(text);
    }
    void close() override
    {
        if (ThreadDialog *dialog = m_dialog.exchange(nullptr))
            dialog->dispose();
    }
    QWidget *window() const override { return m_dialog.load(); }

private:
    // Lives until close disposes it; the close box only asks the build.
    std::atomic<ThreadDialog *> m_dialog;
};

} // namespace

void QtOrderBuildWindows::install()
{
    OrderBuildWindows::install(std::make_shared<QtOrderBuildWindows>());
}

std::unique_ptr<OrderBuildProgress>
QtOrderBuildWindows::showProgress(QWidget *owner, int maximum, std::function<void()> closeRequested)
{
    QWidget *window = owner ? owner->window() : nullptr;
    const bool ownedByOwner = qobject_cast<QDialog *>(window) || qobject_cast<QMainWindow *>(window);
    QWidget *dialogOwner = ownedByOwner ? window : AppState::getDialogParent();
    auto *dialog = new ThreadDialog(dialogOwner, maximum, ownedByOwner);
    dialog->setStringPainted(true);
    dialog->installEventFilter(new CloseToQuestion(dialog, std::move(closeRequested)));
    dialog->show();
    return std::make_unique<ThreadDialogProgress>(dialog);
}

std::optional<OrderBuildWindows::Login> QtOrderBuildWindows::askLogin(QWidget *owner,
                                                                      const std::shared_ptr<OrvelLab> &lab,
                                                                      const QString &accountNumber,
                                                                      const QString &message,
                                                                      bool remember,
                                                                      bool accountVariant)
{
    PromptUserAccountInfo prompt(accountNumber, message, owner, lab, remember, true, accountVariant);
    prompt.run();
    if (prompt.cancelLogin())
        return std::nullopt;
    return Login{prompt.getID(), prompt.getPW(), prompt.saveInfo()};
}

QString QtOrderBuildWindows::chooseFolder(QWidget *owner, const QString &startFolder)
{
    OvFileChooser chooser(startFolder);
    chooser.setDialogTitle(QStringLiteral("Select folder to move order to."));
    chooser.setApproveButtonToolTipText(QStringLiteral("Select this folder to move the order file to."));
    chooser.setFileSelectionMode(OvFileChooser::DIRECTORIES_ONLY);
    if (chooser.showDialog(owner, QStringLiteral("Select")) != OvFileChooser::APPROVE_OPTION)
        return QString();
    return chooser.getSelectedFile();
}

} // namespace orvella
