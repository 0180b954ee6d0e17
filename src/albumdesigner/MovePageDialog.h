#pragma once

#include <optional>

class QWidget;

namespace orvella {

// "Move Page To": asks for the position, 1 to the page count, that a side moves to. GUI thread.
class MovePageDialog
{
public:
    MovePageDialog() = delete;

    // Modal over the parent; none when cancelled or closed.
    static std::optional<int> ask(QWidget *parent, int pageCount);
};

} // namespace orvella
