#pragma once

#include "lighttable/SlideShowTask.h"

namespace orvella {

// Keeps the current slide slowly panning or zooming: one step of its movement kind every 40 or
// 60 ms, each followed by a repaint request, until the show clears the moving flag.
class MoveThread final : public SlideShowTask
{
public:
    MoveThread(std::shared_ptr<SlideShowState> state, int kind);

protected:
    void body() override;

private:
    const int m_kind;
};

} // namespace orvella
