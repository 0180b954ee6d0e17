#include "albumdesigner/MovePageDialog.h"

namespace orvella {

std::optional<int> MovePageDialog::ask(QWidget *, int)
{
    return std::nullopt;
}

} // namespace orvella
