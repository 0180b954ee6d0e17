#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>

namespace orvella::test {

// Counts Qt's warnings that speak of threads (a widget or timer touched from a worker, an object
// moved or parented across threads) while it lives; the messages still reach the handler that
// was installed before. The web engine's own reports (its categories and its pages' scripts) are
// not the program's and are not counted. One at a time. Any thread may warn.
class QtThreadWarnings
{
public:
    QtThreadWarnings()
    {
        count() = 0;
        previous() = qInstallMessageHandler(&QtThreadWarnings::handle);
    }
    ~QtThreadWarnings() { qInstallMessageHandler(previous()); }
    QtThreadWarnings(const QtThreadWarnings &) = delete;
    QtThreadWarnings &operator=(const QtThreadWarnings &) = delete;

    int seen() const { return count().load(); }

private:
    static std::atomic<int> &count()
    {
        static std::atomic<int> warnings{0};
        return warnings;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        const QLatin1String category(context.category ? context.category : "");
        const bool engine = category.startsWith(QLatin1String("qt.webengine")) || category == QLatin1String("js");
        if (type != QtDebugMsg && !engine && message.contains(QLatin1String("thread"), Qt::CaseInsensitive))
            ++count();
        if (previous())
            previous()(type, context, message);
    }
};

} // namespace orvella::test
