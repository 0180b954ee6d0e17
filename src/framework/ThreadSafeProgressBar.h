#pragma once

#include <QProgressBar>
#include <QString>

#include <atomic>
#include <mutex>

namespace orvella {

// A horizontal progress bar whose progress calls are accepted from any thread. On the GUI thread a
// call acts at once; from another thread it is stored and one update is queued while none is
// pending, so a busy worker neither blocks nor floods the event queue. The getters answer from the
// stored values, which are what the last calls set, wherever they came from.
//
// Made and otherwise touched on the GUI thread only. The bar paints no text until asked to.
class ThreadSafeProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit ThreadSafeProgressBar(int maximum, QWidget *parent = nullptr);

    // Any thread. The value is kept within 0 and the maximum, as a bounded range keeps it.
    void setProgressMaximum(int maximum);
    void setProgressValue(int value);
    // A null text gives the bar back its own percentage text.
    void setProgressText(const QString &text);
    void setProgressTextPainted(bool painted);

    int progressValue() const { return m_value.load(); }
    int progressMaximum() const { return m_maximum.load(); }
    bool isProgressTextPainted() const { return m_textPainted.load(); }

    // Repaints at once on each change made on the GUI thread, so the bar moves even while the GUI
    // thread is busy with the work it shows. GUI thread.
    void setRepaintOnChange(bool repaintNow) { m_repaintOnChange = repaintNow; }

    // The text set through setProgressText, taken as it is.
    QString text() const override;

private:
    void changed();
    void sync();

    std::atomic<int> m_value{0};
    std::atomic<int> m_maximum{100};
    std::atomic<bool> m_textPainted{false};
    std::atomic<bool> m_syncPending{false};
    mutable std::mutex m_textMutex;
    QString m_text; // guarded by m_textMutex
    bool m_repaintOnChange = false;
};

} // namespace orvella
