#include "update/ui/WebUpdate.h"

#include "base/Console.h"

namespace orvella {

WebUpdate::WebUpdate(QWidget *mainWindow)
    : m_mainWindow(mainWindow)
{
}

void WebUpdate::runAutoUpdate(QWidget *mainWindow)
{
    WebUpdate(mainWindow).runManualUpdate();
}

void WebUpdate::runManualUpdate()
{
    Console::log(QStringLiteral("Update check asked for: no update service in this version"));
}

} // namespace orvella
