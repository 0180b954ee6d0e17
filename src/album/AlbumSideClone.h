#pragma once

#include <memory>

namespace orvella {

class FullScreenClone;

// The registered full-screen clone of an album page side (AlbumMatPage), held weakly: a newer one
// replaces it, and it ends when its view lets it go. The side brings it up to date at every
// repaint. GUI thread.
class AlbumSideClone
{
public:
    void registerClone(const std::shared_ptr<FullScreenClone> &clone) { m_clone = clone; }
    // Null when none is registered or it has ended.
    std::shared_ptr<FullScreenClone> getRegisteredClone() const { return m_clone.lock(); }
    // Whether the full-screen album designer is open: what a clone does and hands on depends on it.
    static bool inFullScreenDesigner();

private:
    std::weak_ptr<FullScreenClone> m_clone;
};

} // namespace orvella
