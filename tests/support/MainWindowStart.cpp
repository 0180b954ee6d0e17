#include "support/MainWindowStart.h"

#include "support/UiDriver.h"

namespace orvella::test {

QString welcomeTitle()
{
    return QStringLiteral("Welcome To ") + QLatin1String(ImageMain::PROGRAM_NAME);
}

std::unique_ptr<ImageMain> startMainWindow(std::function<void(QWidget *welcome)> atWelcome)
{
    if (!atWelcome)
        atWelcome = [](QWidget *welcome) { clickButton(welcome, QStringLiteral("Cancel")); };
    const std::unique_ptr<WindowWatch> watch = whenWindowShows(welcomeTitle(), std::move(atWelcome));
    return std::make_unique<ImageMain>();
}

} // namespace orvella::test
