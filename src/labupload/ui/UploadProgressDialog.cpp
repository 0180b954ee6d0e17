/*
 * Shows an upload's progress in a ProgressBarDialog and turns its close box into a callback.
 * install gives UploadPresenter a maker that builds the dialog through invokeAndWait, and the
 * upload then drives it through the WorkProgress calls, which are passed straight on.
 */
#include "labupload/ui/UploadProgressDialog.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "framework/CloseToQuestion.h"
#include "framework/ProgressBarDialog.h"
#include "labupload/UploadPresenter.h"

#include <QDialog>

namespace orvella {

UploadProgressDialog::UploadProgressDialog(QWidget *owner, std::function<void()> closeRequested)
{
    QWidget *window = owner ? owner : AppState::getDialogParent();
    // Without an owner and without a dialog parent, window is null and an empty rectangle stands
    // in for its frame.
    m_dialog = std::make_unique<ProgressBarDialog>(window, 100, window ? window->frameGeometry() : QRect());
    m_filter = new CloseToQuestion(m_dialog->dialog(), std::move(closeRequested));
    m_dialog->dialog()->installEventFilter(m_filter);
    m_dialog->setStringPainted(true);
    m_dialog->setVisible(true);
}

UploadProgressDialog::~UploadProgressDialog() = default;

void UploadProgressDialog::install()
{
    UploadPresenter::setProgressMaker([](QWidget *owner, std::function<void()> closeRequested) {
        std::unique_ptr<UploadProgress> dialog;
        // The captures by reference rely on invokeAndWait not returning before the lambda has run.
        const IoStatus made = UiUtils::invokeAndWait(
            [&] { dialog = std::make_unique<UploadProgressDialog>(owner, std::move(closeRequested)); });
        return made ? std::move(dialog) : nullptr;
    });
}

void UploadProgressDialog::setTitle(const QString &title)
{
    m_dialog->setTitle(title);
}

void UploadProgressDialog::setMaximum(int maximum)
{
    m_dialog->setMaximum(maximum);
}

void UploadProgressDialog::setValue(int value)
{
    m_dialog->setValue(value);
}

void UploadProgressDialog::setString(const QString &text)
{
    m_dialog->setString(text);
}

void UploadProgressDialog::close()
{
    // Stopping comes before dispose, so that taking the dialog down is not reported as a close
    // request. The QPointer is null if the dialog has already taken its child filter with it.
    if (m_filter)
        m_filter->stop();
    m_dialog->dispose();
}

QWidget *UploadProgressDialog::window() const
{
    return m_dialog->dialog();
}

} // namespace orvella
