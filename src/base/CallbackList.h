#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace orvella {

// Callbacks that a model calls after each of its changes, each removable by the number it was
// added under. A callback may add or remove callbacks while it runs: those called are the ones
// present when the call began, less those removed meanwhile. Not thread-safe: the owner's thread.
class CallbackList
{
public:
    int add(std::function<void()> callback)
    {
        const int id = m_nextId++;
        m_callbacks.emplace_back(id, std::move(callback));
        return id;
    }

    void remove(int id)
    {
        std::erase_if(m_callbacks, [id](const auto &entry) { return entry.first == id; });
    }

    void call() const
    {
        std::vector<int> ids;
        ids.reserve(m_callbacks.size());
        for (const auto &entry : m_callbacks)
            ids.push_back(entry.first);
        for (const int id : ids) {
            // Looked up again: an earlier callback may have removed this one.
            for (const auto &entry : m_callbacks) {
                if (entry.first == id) {
                    const std::function<void()> callback = entry.second;
                    callback();
                    break;
                }
            }
        }
    }

private:
    std::vector<std::pair<int, std::function<void()>>> m_callbacks;
    int m_nextId = 1;
};

} // namespace orvella
