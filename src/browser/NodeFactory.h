#pragma once

#include <QString>

#include <memory>

namespace orvella {

class DOMDocument;
class NodeWrapper;
class ScriptRunner;

// Makes the wrapper that fits a node type, mirrored at once: an element for 1, a text node for
// 3, a plain node for any other type.
class NodeFactory
{
public:
    NodeFactory() = delete;

    static std::shared_ptr<NodeWrapper> createWrapper(ScriptRunner &view,
                                                      const QString &expression,
                                                      short nodeType,
                                                      DOMDocument *document,
                                                      const std::shared_ptr<NodeWrapper> &parent);
};

} // namespace orvella
