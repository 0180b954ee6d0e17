#pragma once

#include <QScopeGuard>

class QEvent;
class QObject;

namespace orvella::test {

// How many events the calling thread is handling right now: above 0 inside the program's own
// handling of a click, a key, a timer or a queued call, 0 in a test's direct calls.
inline int &eventHandlingDepth()
{
    thread_local int depth = 0;
    return depth;
}

// The application object of the test programs (QApplication or QGuiApplication): it counts the
// events being handled, so that the test kit tells the program's GUI thread at work from a test
// that calls a synchronous entry itself.
template<typename Application> class EventHandlingApplication : public Application
{
public:
    EventHandlingApplication(int &argc, char **argv)
        : Application(argc, argv)
    {}

    bool notify(QObject *receiver, QEvent *event) override
    {
        ++eventHandlingDepth();
        const auto handled = qScopeGuard([] { --eventHandlingDepth(); });
        return Application::notify(receiver, event);
    }
};

} // namespace orvella::test
