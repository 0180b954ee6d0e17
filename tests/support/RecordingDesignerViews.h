#pragma once

#include "canvas/DesignerViews.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <mutex>

namespace orvella::test {

// Designer views that show nothing and remember what the canvas asked of them, and from which
// thread. Any thread.
class RecordingDesignerViews : public DesignerViews
{
public:
    explicit RecordingDesignerViews(const QSize &container = QSize(1000, 1000))
        : m_container(container)
    {}

    QSize getContainerSize() const override { return m_container; }
    double getLabGuideLineValue() const override { return labGuideLineValue; }
    void repaint(DigitalCanvas *) override { ++repaints; }
    void showOutOfMemoryError(const QString &title, const QString &) override
    {
        std::lock_guard lock(m_mutex);
        m_messages << title;
    }

    void showWarning(const QString &title, const QString &) override
    {
        std::lock_guard lock(m_mutex);
        m_messages << title;
    }

    void showTextEditor(TextImage &) override
    {
        std::lock_guard lock(m_mutex);
        m_messages << QStringLiteral("text editor");
    }

    // The titles of the messages shown, in order ("text editor" for each opened text editor).
    QStringList messages() const
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }

    double labGuideLineValue = -1.0;
    std::atomic<int> repaints{0};

private:
    QSize m_container;
    mutable std::mutex m_mutex;
    QStringList m_messages;
};

} // namespace orvella::test
