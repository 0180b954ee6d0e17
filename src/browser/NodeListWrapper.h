#pragma once

#include <memory>
#include <vector>

namespace orvella {

class NodeWrapper;

// A list of the document model's nodes; none made without nodes is empty.
class NodeListWrapper
{
public:
    NodeListWrapper() = default;
    explicit NodeListWrapper(std::vector<std::shared_ptr<NodeWrapper>> nodes)
        : m_nodes(std::move(nodes))
    {}

    int getLength() const { return int(m_nodes.size()); }
    // None outside 0 to length - 1.
    std::shared_ptr<NodeWrapper> item(int index) const
    {
        return index >= 0 && index < getLength() ? m_nodes[size_t(index)] : nullptr;
    }

private:
    std::vector<std::shared_ptr<NodeWrapper>> m_nodes;
};

} // namespace orvella
