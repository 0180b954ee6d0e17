/*
 * Keeps the progress state in atomics and a mutex-guarded text, apart from the QProgressBar that
 * paints it. Each setter stores first and then calls changed, which runs sync at once on the GUI
 * thread or hands it over from another.
 */
#include "framework/ThreadSafeProgressBar.h"

#include "base/OrderedHandoff.h"

#include "framework/GuiThreadCheck.h"
#include "base/UiUtils.h"

#include <algorithm>

namespace orvella {

ThreadSafeProgressBar::ThreadSafeProgressBar(int maximum, QWidget *parent)
    : QProgressBar(parent)
{
    GuiThreadCheck::assertGuiThread("ThreadSafeProgressBar");
    setOrientation(Qt::Horizontal);
    m_maximum = maximum;
    setRange(std::min(0, maximum), maximum);
    setValue(std::min(0, maximum));
    m_value = value();
    setTextVisible(false);
}

void ThreadSafeProgressBar::setProgressMaximum(int maximum)
{
    m_maximum = maximum;
    // Lowers the value only if it exceeds the new maximum: 80 becomes 50 for a maximum of 50. A
    // failed exchange reloads current, so a value set meanwhile by another thread is judged
    // afresh, not overwritten.
    int current = m_value.load();
    while (current > maximum && !m_value.compare_exchange_weak(current, maximum)) {
    }
    changed();
}

void ThreadSafeProgressBar::setProgressValue(int value)
{
    const int maximum = m_maximum.load();
    // The lower bound drops with a negative maximum because std::clamp needs its bounds in order.
    m_value = std::clamp(value, std::min(0, maximum), maximum);
    changed();
}

void ThreadSafeProgressBar::setProgressText(const QString &text)
{
    {
        // The lock must end before changed, which may repaint and so call text, and text takes
        // this same non-recursive mutex.
        std::lock_guard lock(m_textMutex);
        m_text = text;
    }
    changed();
}

void ThreadSafeProgressBar::setProgressTextPainted(bool painted)
{
    m_textPainted = painted;
    changed();
}

QString ThreadSafeProgressBar::text() const
{
    std::lock_guard lock(m_textMutex);
    return m_text.isNull() ? QProgressBar::text() : m_text;
}

void ThreadSafeProgressBar::changed()
{
    if (UiUtils::isGuiThread()) {
        sync();
        if (m_repaintOnChange)
            repaint();
        return;
    }
    if (!m_syncPending.exchange(true))
        OrderedHandoff::post(this, [this] { sync(); });
}

void ThreadSafeProgressBar::sync()
{
    // Cleared before the values are read, so a change stored during the copying queues another
    // sync. Clearing it last could lose that change.
    m_syncPending = false;
    const int maximum = m_maximum.load();
    setRange(std::min(0, maximum), maximum);
    setValue(m_value.load());
    setTextVisible(m_textPainted.load());
    update();
}

} // namespace orvella
