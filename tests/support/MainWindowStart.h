#pragma once

#include "shell/ImageMain.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace orvella::test {

// Builds the main window as the launcher does, through the whole start-up. The welcome dialog,
// when it shows, gets the action; without one its "Cancel" is clicked, so the window comes up
// without a project. The update service is a closed loopback port unless the test set its own.
std::unique_ptr<ImageMain> startMainWindow(std::function<void(QWidget *welcome)> atWelcome = {});

// "Welcome To Ov Photaria".
QString welcomeTitle();

} // namespace orvella::test
