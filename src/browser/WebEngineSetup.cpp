#include "browser/WebEngineSetup.h"

#include "base/Console.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QWebEngineProfile>

#include <unistd.h>

namespace orvella {

namespace {

// As root the engine refuses its sandbox. The variable is set when the library is loaded, while
// the process has one thread: set later, it races with other threads reading the environment
// (the network library on each connection).
const bool runsAsRoot = [] {
    const bool root = geteuid() == 0;
    if (root)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return root;
}();

} // namespace

QWebEngineProfile *WebEngineSetup::profile()
{
    static QWebEngineProfile *const shared = [] {
        if (runsAsRoot)
            Console::log(QStringLiteral("Running as root: the web pages run without the engine's sandbox"));
        QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
        auto *made = new QWebEngineProfile(QCoreApplication::instance());
        made->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        return made;
    }();
    return shared;
}

} // namespace orvella
