#pragma once

#include "lab/LabLiteDescription.h"

#include <memory>

class QWidget;

namespace orvella {

class ChooseLab;

// "Find More Labs": lists the labs the maker's server offers and downloads the selected lab's
// catalogue into the standard catalogue folder; after a download the chooser it serves lists and
// selects the new lab and the finder closes. The state drop-down list narrows nothing.
//
// Threads: GUI thread only. The constructor runs the modal window and returns once it has
// closed. The server's list and the download are read on workers; their results come back by
// queued calls, so the window stays responsive meanwhile.
class FindLabs
{
public:
    static constexpr int WIDTH = 380;
    static constexpr int HEIGHT = 345;

    // The chooser (not owned) outlives the finder; the parent is the window to centre on.
    FindLabs(ChooseLab *chooser, QWidget *parent);
    ~FindLabs();
    FindLabs(const FindLabs &) = delete;
    FindLabs &operator=(const FindLabs &) = delete;

private:
    class Dialog;
    std::unique_ptr<Dialog> m_dialog;
};

} // namespace orvella
