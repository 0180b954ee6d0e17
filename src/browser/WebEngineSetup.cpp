#include "browser/WebEngineSetup.h"

#include "base/Console.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QWebEngineProfile>

#include <unistd.h>

namespace orvella {

QWebEngineProfile *WebEngineSetup::profile()
{
    static QWebEngineProfile *const shared = [] {
        if (geteuid() == 0) {
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
            Console::log(QStringLiteral("Running as root: the web pages run without the engine's sandbox"));
        }
        QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
        auto *made = new QWebEngineProfile(QCoreApplication::instance());
        made->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        return made;
    }();
    return shared;
}

} // namespace orvella
