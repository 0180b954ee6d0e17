#pragma once

#include "base/TaskbarListener.h"
#include "framework/WindowForm.h"

#include <QMutex>
#include <QPointer>

#include <atomic>

class QLabel;
class QProgressBar;

namespace orvella {

// The task bar at the bottom of a pane: a briefing line and a progress bar, and the progress
// interface through which a long task reports. The bar shows tick n as n + 1.
//
// Threads: the progress operations may be called from any thread. The state they change lives in
// atomics (ticks, visibility, the continue flag) and, for the two texts, under mTextLock, which is
// held only to copy a text, never while a widget is touched. On the GUI thread the widgets follow at
// once and repaint; from another thread one widget update is queued while none is pending, so a
// flood of ticks costs one queued call. Everything else is GUI thread only.
class TaskbarForm : public WindowForm, public TaskbarListener
{
    Q_OBJECT

public:
    // The pane is not owned; it is the parent window of the task's dialogs. The task bar outlives
    // the tasks that report to it.
    TaskbarForm(QWidget *pane, WindowViewListener *listener, const QString &text);

    // Briefing label in "1,0", progress bar in "3,0" on one row of 20 pixels.
    bool loadWindowView() override;
    bool dropWindowView() override;

    void construct(QWidget *pane);

    void configProgressTick(int maximum) override;
    void updateProgressTick(int tick) override;
    void updateProgressText(const QString &text) override;
    void hideProgressBar() override;
    int getCurrentProgressTick() override;
    int getMaximumProgressTick() override;
    void updateBriefingText(const QString &text) override;
    void hideBriefingBar() override;
    void initProgressBar() override;
    void stopProgressBar() override;
    bool continueProcessing() override;
    bool continueProcessing(bool flag) override;
    QWidget *getParentWindow() override;

    // Null before loading and after dropping.
    QProgressBar *progressBar() const;
    QLabel *briefingBar() const;

private:
    // Brings the widgets up to the state: at once on the GUI thread, else queued.
    void publish();
    void applyState();

    QPointer<QProgressBar> mProgressComponent;
    QPointer<QLabel> mBriefingComponent;
    QWidget *mWindowPane = nullptr; // not owned

    std::atomic<bool> mContinueFlag{false};
    std::atomic<int> mProgressValue{0};
    std::atomic<int> mProgressMaximum{100};
    std::atomic<bool> mProgressShown{false};
    std::atomic<bool> mBriefingShown{true};
    std::atomic<bool> mUpdatePending{false};
    QMutex mTextLock;
    QString mProgressText; // guarded by mTextLock; null: the bar's own percentage
    QString mBriefingText; // guarded by mTextLock
};

} // namespace orvella
