/*
 * Keeps the progress and briefing state apart from the widgets that show it, so a task can report
 * from a worker thread. The reporting methods store their change first and then call publish,
 * which runs applyState directly on the GUI thread or queues it there. applyState reads the whole
 * state afresh, so one run covers the changes stored before it. Loading the view runs it too,
 * which shows state set before the widgets existed.
 */
#include "framework/TaskbarForm.h"

#include "framework/GuiThreadCheck.h"
#include "base/UiUtils.h"

#include <QLabel>
#include <QMetaObject>
#include <QMutexLocker>
#include <QProgressBar>

namespace orvella {

TaskbarForm::TaskbarForm(QWidget *pane, WindowViewListener *listener, const QString &text)
    : WindowForm(listener, text)
{
    construct(pane);
}

void TaskbarForm::construct(QWidget *pane)
{
    mWindowPane = pane;
}

bool TaskbarForm::loadWindowView()
{
    GuiThreadCheck::assertGuiThread("TaskbarForm::loadWindowView");
    // The fixed columns take 15 pixels and the other two share the rest: at a width of 415, 400
    // remain, 220 for the briefing and 180 for the bar.
    addLayoutRow(20);
    addLayoutColumn(5);
    addLayoutColumn(0.55);
    addLayoutColumn(5);
    addLayoutColumn(0.45);
    addLayoutColumn(5);

    auto *briefing = new QLabel(QString(""), this);
    briefing->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    QFont briefingFont(QStringLiteral("Tahoma"), 11);
    briefingFont.setBold(true);
    briefing->setFont(briefingFont);
    mBriefingComponent = briefing;
    grid().addComponent(briefing, "1,0");

    auto *bar = new QProgressBar(this);
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(0, 100);
    bar->setTextVisible(true);
    bar->setVisible(false);
    mProgressComponent = bar;
    grid().addComponent(bar, "3,0");
    bar->hide();
    applyState();
    return mBriefingComponent && mProgressComponent;
}

bool TaskbarForm::dropWindowView()
{
    GuiThreadCheck::assertGuiThread("TaskbarForm::dropWindowView");
    // Only the pointers are cleared; the state stays, and applyState skips a widget whose pointer
    // is null.
    mProgressComponent = nullptr;
    mBriefingComponent = nullptr;
    return true;
}

void TaskbarForm::publish()
{
    if (UiUtils::isGuiThread()) {
        applyState();
        if (mProgressComponent)
            mProgressComponent->repaint();
        return;
    }
    // A true result means a queued applyState has yet to read the state, so it will pick up this
    // change as well.
    if (mUpdatePending.exchange(true))
        return;
    QMetaObject::invokeMethod(this, [this] { applyState(); }, Qt::QueuedConnection);
}

void TaskbarForm::applyState()
{
    GuiThreadCheck::assertGuiThread("TaskbarForm::applyState");
    // Cleared before the state is read: if a worker stores 42 after 41 was read, its publish finds
    // false and queues another run. Cleared at the end, that change could be lost.
    mUpdatePending = false;
    QString progressText;
    QString briefingText;
    {
        QMutexLocker locker(&mTextLock);
        progressText = mProgressText;
        briefingText = mBriefingText;
    }
    if (QProgressBar *bar = mProgressComponent) {
        // The maximum goes first because QProgressBar ignores a value outside its range: under an
        // old maximum of 100, a value of 150 out of 200 would be dropped.
        bar->setMaximum(mProgressMaximum.load());
        bar->setValue(mProgressValue.load());
        bar->setFormat(progressText.isNull() ? QStringLiteral("%p%") : progressText);
        // Hidden explicitly, so a bar whose task bar is shown later stays hidden.
        bar->setHidden(!mProgressShown.load());
    }
    if (QLabel *label = mBriefingComponent) {
        label->setText(briefingText);
        label->setHidden(!mBriefingShown.load());
    }
}

void TaskbarForm::configProgressTick(int maximum)
{
    mContinueFlag = true;
    mProgressMaximum = maximum;
    mProgressValue = 0;
    mProgressShown = true;
    {
        QMutexLocker locker(&mTextLock);
        mProgressText = QString("");
    }
    publish();
}

void TaskbarForm::updateProgressTick(int tick)
{
    // Ticks count from 0: with a maximum of 10, tick 9 stores 10 and fills the bar.
    // getCurrentProgressTick returns this stored value.
    mProgressValue = tick + 1;
    publish();
}

void TaskbarForm::updateProgressText(const QString &text)
{
    {
        QMutexLocker locker(&mTextLock);
        mProgressText = text;
    }
    publish();
}

void TaskbarForm::hideProgressBar()
{
    bool shown = true;
    if (!mProgressShown.compare_exchange_strong(shown, false))
        return;
    mProgressValue = 0;
    {
        QMutexLocker locker(&mTextLock);
        mProgressText = QString();
    }
    publish();
}

int TaskbarForm::getCurrentProgressTick()
{
    return mProgressValue.load();
}

int TaskbarForm::getMaximumProgressTick()
{
    return mProgressMaximum.load();
}

void TaskbarForm::updateBriefingText(const QString &text)
{
    {
        QMutexLocker locker(&mTextLock);
        mBriefingText = text;
    }
    mBriefingShown = true;
    publish();
}

void TaskbarForm::hideBriefingBar()
{
    {
        QMutexLocker locker(&mTextLock);
        mBriefingText = QString("");
    }
    mBriefingShown = false;
    publish();
}

void TaskbarForm::initProgressBar()
{
    mContinueFlag = true;
}

void TaskbarForm::stopProgressBar()
{
    mContinueFlag = false;
}

bool TaskbarForm::continueProcessing()
{
    return mContinueFlag.load();
}

bool TaskbarForm::continueProcessing(bool flag)
{
    // Passing true only reads the flag and cannot undo a stop; initProgressBar or
    // configProgressTick does that.
    if (flag)
        return mContinueFlag.load();
    mContinueFlag = false;
    return false;
}

QProgressBar *TaskbarForm::progressBar() const
{
    return mProgressComponent;
}

QLabel *TaskbarForm::briefingBar() const
{
    return mBriefingComponent;
}

QWidget *TaskbarForm::getParentWindow()
{
    return mWindowPane;
}

} // namespace orvella
