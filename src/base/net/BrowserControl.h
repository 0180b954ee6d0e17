#pragma once

#include <QString>

#include <functional>

namespace orvella {

// Opens a web address in the computer's own web browser through the desktop's opener (xdg-open),
// started without a shell with the address as its one argument. Only http and https addresses
// are opened. Returns at once and never reports a failure to the caller: failures, and addresses
// refused, are logged without their query. Any thread.
class BrowserControl
{
public:
    BrowserControl() = delete;

    static void displayURL(const QString &address);

    // Opens a folder of this computer in the desktop's file manager, started the same way with the
    // folder as its one argument. Null when the opener started, else the reason it did not.
    static QString openFolder(const QString &folder);

    // Replaces the desktop opener for every later displayURL (tests record the addresses); an
    // empty function restores it. The replacement gets every address, unchecked.
    using Opener = std::function<void(const QString &address)>;
    static void setOpener(Opener opener);
};

} // namespace orvella
