#pragma once

#include <QObject>

#include <functional>

namespace orvella {

// Closing the watched progress window, by its close box or by Escape, asks the work behind it
// instead: the window stays until the work closes it. Lives as the window's child.
class CloseToQuestion : public QObject
{
public:
    CloseToQuestion(QObject *parent, std::function<void()> closeRequested);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_closeRequested;
};

} // namespace orvella
