#pragma once

#include "base/TaskbarListener.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <vector>

namespace orvella::test {

// A task's progress as the wizard's task bar would receive it: every briefing and progress text,
// tick and continueProcessing answer, in order. The go-on flag works as the wizard's does
// (configProgressTick sets it, continueProcessing(ok) ANDs ok into it); a stop rule may turn it off
// at a progress text, as a person pressing Stop would. Any thread; header only.
class RecordingTaskbarListener : public TaskbarListener
{
public:
    // Says whether to stop when the progress text is shown.
    std::function<bool(const QString &progressText)> stopAt;

    void configProgressTick(int maximum) override
    {
        const std::lock_guard lock(m_mutex);
        m_maximum = maximum;
        m_tick = 0;
        if (!m_stopped)
            m_goOn = true;
    }
    void updateProgressTick(int tick) override
    {
        const std::lock_guard lock(m_mutex);
        m_tick = tick;
        m_ticks.push_back(tick);
    }
    void updateProgressText(const QString &text) override
    {
        const std::lock_guard lock(m_mutex);
        m_progressTexts.append(text);
        if (stopAt && stopAt(text)) {
            m_stopped = true;
            m_goOn = false;
        }
    }
    void hideProgressBar() override {}
    int getCurrentProgressTick() override
    {
        const std::lock_guard lock(m_mutex);
        return m_tick;
    }
    int getMaximumProgressTick() override
    {
        const std::lock_guard lock(m_mutex);
        return m_maximum;
    }
    void updateBriefingText(const QString &text) override
    {
        const std::lock_guard lock(m_mutex);
        m_briefingTexts.append(text);
    }
    void hideBriefingBar() override {}
    void initProgressBar() override {}
    void stopProgressBar() override {}
    bool continueProcessing() override
    {
        const std::lock_guard lock(m_mutex);
        return m_goOn;
    }
    bool continueProcessing(bool flag) override
    {
        const std::lock_guard lock(m_mutex);
        m_goOn = m_goOn && flag;
        m_answers.push_back(flag);
        return m_goOn;
    }
    QWidget *getParentWindow() override { return nullptr; }

    QStringList briefingTexts() const
    {
        const std::lock_guard lock(m_mutex);
        return m_briefingTexts;
    }
    QStringList progressTexts() const
    {
        const std::lock_guard lock(m_mutex);
        return m_progressTexts;
    }
    std::vector<int> ticks() const
    {
        const std::lock_guard lock(m_mutex);
        return m_ticks;
    }
    // The outcomes reported through continueProcessing(ok), in order.
    std::vector<bool> answers() const
    {
        const std::lock_guard lock(m_mutex);
        return m_answers;
    }
    int maximum() const
    {
        const std::lock_guard lock(m_mutex);
        return m_maximum;
    }

private:
    mutable std::mutex m_mutex;
    bool m_goOn = true;
    bool m_stopped = false;
    int m_tick = 0;
    int m_maximum = 0;
    QStringList m_briefingTexts;
    QStringList m_progressTexts;
    std::vector<int> m_ticks;
    std::vector<bool> m_answers;
};

} // namespace orvella::test
