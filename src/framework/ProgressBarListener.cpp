/*
 * Forwards the progress interface to a single bar widget: the tick and text overrides go through
 * the plain setters, which pass the value on unscaled. The dialog that derives from it must hand
 * over the bar while it is being built. Requests to stop, or for a parent window, get fixed
 * answers.
 */
#include "framework/ProgressBarListener.h"

#include "framework/ThreadSafeProgressBar.h"

namespace orvella {

void ProgressBarListener::setMaximum(int maximum)
{
    m_bar->setProgressMaximum(maximum);
}

void ProgressBarListener::setValue(int value)
{
    // A value that arrives before the bar is set is dropped; the other calls that reach the bar
    // need it in place.
    if (m_bar)
        m_bar->setProgressValue(value);
}

void ProgressBarListener::setString(const QString &text)
{
    m_bar->setProgressText(text);
}

void ProgressBarListener::setStringPainted(bool painted)
{
    m_bar->setProgressTextPainted(painted);
}

bool ProgressBarListener::getIsStringPainted()
{
    return m_bar->isProgressTextPainted();
}

void ProgressBarListener::configProgressTick(int maximum)
{
    setMaximum(maximum);
}

void ProgressBarListener::updateProgressTick(int tick)
{
    setValue(tick);
}

void ProgressBarListener::updateProgressText(const QString &text)
{
    setString(text);
}

int ProgressBarListener::getCurrentProgressTick()
{
    return m_bar->progressValue();
}

int ProgressBarListener::getMaximumProgressTick()
{
    return m_bar->progressMaximum();
}

void ProgressBarListener::hideBriefingBar() {}

void ProgressBarListener::stopProgressBar() {}

bool ProgressBarListener::continueProcessing()
{
    return true;
}

bool ProgressBarListener::continueProcessing(bool)
{
    return true;
}

QWidget *ProgressBarListener::getParentWindow()
{
    return nullptr;
}

} // namespace orvella
