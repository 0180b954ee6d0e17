#pragma once

#include "framework/ProgressBarListener.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace orvella {

// A progress bar in a small dialog of its own (325 by 50 pixels, not resizable), placed over the
// window whose work it follows. Work reports into it through the task-bar progress interface; it
// never asks the work to stop.
//
// Ownership: the caller owns this object; the dialog, a child of the owner window, is deleted with
// it. The owner must outlive it.
// Threads: made on the GUI thread. The progress calls, the getters, the dialog operations (showing,
// title, modality, dispose) and destruction are accepted from any thread: on the GUI thread they act
// at once, elsewhere they are queued without waiting.
class ProgressBarDialog : public ProgressBarListener
{
public:
    static constexpr int WIDTH = 325;
    static constexpr int HEIGHT = 50;

    // Range 0 to 100, over the owner's bounds, not modal.
    explicit ProgressBarDialog(QWidget *owner);
    ProgressBarDialog(QWidget *owner, int maximum, const QRect &reference);
    ProgressBarDialog(QWidget *owner, int maximum, const QRect &reference, bool modal);
    ~ProgressBarDialog() override;

    ProgressBarDialog(const ProgressBarDialog &) = delete;
    ProgressBarDialog &operator=(const ProgressBarDialog &) = delete;

    // Where the dialog goes over the rectangle: 162 pixels left of and 50 above its centre.
    static QPoint locationOver(const QRect &reference);

    // GUI thread: the widgets themselves.
    QDialog *dialog() const { return m_dialog; }

    void setVisible(bool visible);
    void setModal(bool modal);
    void setTitle(const QString &title);
    void toFront();
    // Hides the dialog for good; it is deleted with this object.
    void dispose();

    // Hides the whole dialog.
    void hideProgressBar() override;
    // The dialog has no briefing bar: the briefing is its title.
    void updateBriefingText(const QString &text) override;
    // The bar shows its text from now on.
    void initProgressBar() override;

private:
    void onDialog(std::function<void(QDialog *)> action);

    // A child of the owner, deleted with this object unless the owner took it along first.
    QPointer<QDialog> m_dialog;
    QRect m_reference;
};

} // namespace orvella
