#pragma once

#include "project/ui/LocateImage.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace orvella::test {

// Plays the photographer in every "Locate Image" dialog that opens while the driver lives: once
// one is visible, the answer runs on it on the GUI thread (it locates a file or a folder, or
// cancels) and the dialog is counted. A dialog the answer leaves open is closed at the next one
// seen or when the driver goes, so that a waiting worker goes on. GUI thread only.
class LocateImageDriver
{
public:
    explicit LocateImageDriver(std::function<void(LocateImage &)> answer)
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
        m_timer.start();
    }
    ~LocateImageDriver() { closeLast(); }
    LocateImageDriver(const LocateImageDriver &) = delete;
    LocateImageDriver &operator=(const LocateImageDriver &) = delete;

    // How many dialogs were answered.
    int shown() const { return m_shown; }

private:
    void poll()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *dialog = dynamic_cast<LocateImage *>(window);
            if (!dialog || !dialog->isVisible() || dialog == m_last)
                continue;
            closeLast();
            m_last = dialog;
            ++m_shown;
            m_answer(*dialog);
            return;
        }
    }
    void closeLast()
    {
        if (m_last && m_last->isVisible())
            m_last->cancel();
    }

    std::function<void(LocateImage &)> m_answer;
    QPointer<LocateImage> m_last;
    QTimer m_timer;
    int m_shown = 0;
};

} // namespace orvella::test
