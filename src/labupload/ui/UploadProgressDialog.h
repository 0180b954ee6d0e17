#pragma once

#include "base/WorkProgress.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace orvella {

class CloseToQuestion;
class ProgressBarDialog;

// The lab upload's progress dialog: a progress bar dialog that shows the text painted on its bar
// and whose close box (and Escape) does nothing but report the close request, which the upload
// answers with its cancel question.
//
// Threads: made on the GUI thread; the progress calls are accepted from any thread
// (ProgressBarDialog hands them on). The close request comes on the GUI thread, never after
// close.
class UploadProgressDialog : public WorkProgress
{
public:
    // Over the owner, or the main window when there is none; shown at once.
    UploadProgressDialog(QWidget *owner, std::function<void()> closeRequested);
    ~UploadProgressDialog() override;

    // Registers this dialog as every upload's progress dialog. The program's start-up calls it.
    static void install();

    void setTitle(const QString &title) override;
    void setMaximum(int maximum) override;
    void setValue(int value) override;
    void setString(const QString &text) override;
    void close() override;
    QWidget *window() const override;

private:
    std::unique_ptr<ProgressBarDialog> m_dialog;
    QPointer<CloseToQuestion> m_filter; // child of the dialog
};

} // namespace orvella
