#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace orvella {

class ImageData;

// How the order-file builder reaches the dialog that turns back an original rotated outside the
// program: the builder cannot include a window, so the shell installs the dialog at start-up. The
// dialog writes a turned-back copy of the original and leaves the record and the original as they
// were; the caller deletes the copy when it is done with it.
//
// Threads: install and repair may be called from any thread; repair calls the installed dialog on
// the caller's thread, which shows it on the GUI thread and waits. No lock may be held meanwhile.
class OriginalReorientation
{
public:
    // The copy it wrote, or an empty text when the photographer cancelled or no copy was written.
    using Repair = std::function<QString(QWidget *owner, const std::shared_ptr<ImageData> &image)>;

    OriginalReorientation() = delete;

    // An empty dialog uninstalls.
    static void install(Repair repair);
    // Over the owner (not owned; the main window when null). An empty text, and nothing shown,
    // when no dialog is installed.
    static QString repair(QWidget *owner, const std::shared_ptr<ImageData> &image);
};

} // namespace orvella
