#pragma once

#include "base/TaskbarListener.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace orvella::test {

// A task bar without widgets, as the portfolio wizard's listener behaves: one continue flag that
// configProgressTick sets and continueProcessing (ok) ANDs with ok. It records the briefing and
// progress texts, the ticks and the maximums in order; a test stops the task (stop) or looks at
// each tick or progress text as it comes (onTick, onProgressText, on the task's thread).
//
// Thread-safe.
class RecordingTaskbarListener : public TaskbarListener
{
public:
    void configProgressTick(int maximum) override
    {
        std::lock_guard lock(m_mutex);
        m_maximums.append(maximum);
        m_maximum = maximum;
        m_continue = !m_stopped;
    }
    void updateProgressTick(int tick) override
    {
        std::function<void(int)> look;
        {
            std::lock_guard lock(m_mutex);
            m_ticks.append(tick);
            m_tick = tick;
            look = m_onTick;
        }
        if (look)
            look(tick);
    }
    void updateProgressText(const QString &text) override
    {
        std::function<void(const QString &)> look;
        {
            std::lock_guard lock(m_mutex);
            m_progressTexts.append(text);
            look = m_onProgressText;
        }
        if (look)
            look(text);
    }
    void hideProgressBar() override {}
    int getCurrentProgressTick() override
    {
        std::lock_guard lock(m_mutex);
        return m_tick;
    }
    int getMaximumProgressTick() override
    {
        std::lock_guard lock(m_mutex);
        return m_maximum;
    }
    void updateBriefingText(const QString &text) override
    {
        std::lock_guard lock(m_mutex);
        m_briefingTexts.append(text);
    }
    void hideBriefingBar() override {}
    void initProgressBar() override {}
    void stopProgressBar() override {}
    bool continueProcessing() override
    {
        std::lock_guard lock(m_mutex);
        return m_continue;
    }
    bool continueProcessing(bool flag) override
    {
        std::lock_guard lock(m_mutex);
        m_outcomes.append(flag);
        m_continue = m_continue && flag;
        return m_continue;
    }
    QWidget *getParentWindow() override { return nullptr; }

    // The person's Stop: the task is told not to go on from now on.
    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_continue = false;
    }
    void onTick(std::function<void(int)> look)
    {
        std::lock_guard lock(m_mutex);
        m_onTick = std::move(look);
    }

    void onProgressText(std::function<void(const QString &)> look)
    {
        std::lock_guard lock(m_mutex);
        m_onProgressText = std::move(look);
    }

    QStringList briefingTexts() const
    {
        std::lock_guard lock(m_mutex);
        return m_briefingTexts;
    }
    QStringList progressTexts() const
    {
        std::lock_guard lock(m_mutex);
        return m_progressTexts;
    }
    QList<int> ticks() const
    {
        std::lock_guard lock(m_mutex);
        return m_ticks;
    }
    QList<int> maximums() const
    {
        std::lock_guard lock(m_mutex);
        return m_maximums;
    }
    // The outcomes the task reported through continueProcessing (ok), in order.
    QList<bool> outcomes() const
    {
        std::lock_guard lock(m_mutex);
        return m_outcomes;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_briefingTexts;
    QStringList m_progressTexts;
    QList<int> m_ticks;
    QList<int> m_maximums;
    QList<bool> m_outcomes;
    int m_tick = 0;
    int m_maximum = 0;
    bool m_continue = true;
    bool m_stopped = false;
    std::function<void(int)> m_onTick;
    std::function<void(const QString &)> m_onProgressText;
};

} // namespace orvella::test
