#include "framework/MainWindowServices.h"

#include <atomic>

namespace orvella {

namespace {
std::atomic<MainWindowServices *> installedMainWindow{nullptr};
}

MainWindowServices *MainWindowServices::instance()
{
    return installedMainWindow.load();
}

void MainWindowServices::install(MainWindowServices *window)
{
    installedMainWindow.store(window);
}

LightTablePanel *MainWindowServices::lightTablePanel()
{
    const MainWindowServices *window = instance();
    return window ? window->getLightTable() : nullptr;
}

ImageEditor *MainWindowServices::imageEditorPanel()
{
    const MainWindowServices *window = instance();
    return window ? window->getEditor() : nullptr;
}

} // namespace orvella
