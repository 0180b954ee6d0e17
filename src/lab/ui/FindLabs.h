#pragma once

#include "lab/LabLiteDescription.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace orvella {

// "Find More Labs": lists the labs the maker's server offers and downloads the selected lab's
// catalogue into the standard catalogue folder; after a download the listener it serves (a lab
// chooser, the Preferences dialog's Projection section) is told the new lab's id and the finder
// closes. The state drop-down list narrows nothing.
//
// Threads: GUI thread only. The constructor runs the modal window and returns once it has
// closed. The server's list and the download are read on workers; their results come back by
// queued calls, so the window stays responsive meanwhile.
class FindLabs
{
public:
    static constexpr int WIDTH = 380;
    static constexpr int HEIGHT = 345;

    // Told the id of a lab once its catalogue is installed and the program-wide lab table
    // dropped, on the GUI thread, while the finder runs.
    using LabAdded = std::function<void(const QString &labId)>;

    // The parent is the window to centre on.
    FindLabs(LabAdded labAdded, QWidget *parent);
    ~FindLabs();

    // Tests the Internet connection on a worker, asking over the parent to connect ("Please
    // connect to the Internet") until it answers or the person gives up; done gets the outcome on
    // the GUI thread. What opens the finder waits for it first.
    static void checkConnected(QWidget *parent, std::function<void(bool connected)> done);
    FindLabs(const FindLabs &) = delete;
    FindLabs &operator=(const FindLabs &) = delete;

private:
    class Dialog;
    std::unique_ptr<Dialog> m_dialog;
};

} // namespace orvella
