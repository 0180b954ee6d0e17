/*
 * Picks the wrapper class by node type and fills it before handing it out. Filling a node asks
 * this factory for each of its children in turn, so one call on a page node returns with the whole
 * subtree built.
 */
#include "browser/NodeFactory.h"

#include "browser/ElementWrapper.h"
#include "browser/TextWrapper.h"

namespace orvella {

std::shared_ptr<NodeWrapper> NodeFactory::createWrapper(ScriptRunner &view,
                                                        const QString &expression,
                                                        short nodeType,
                                                        DOMDocument *document,
                                                        const std::shared_ptr<NodeWrapper> &parent)
{
    std::shared_ptr<NodeWrapper> made;
    if (nodeType == NodeWrapper::ELEMENT_NODE)
        made = std::make_shared<ElementWrapper>(view, expression, document, parent);
    else if (nodeType == NodeWrapper::TEXT_NODE)
        made = std::make_shared<TextWrapper>(view, expression, document, parent);
    else
        made = std::make_shared<NodeWrapper>(view, expression, nodeType, document, parent);
    // Must follow make_shared: reading the children uses shared_from_this, which needs an owning
    // shared_ptr and so cannot work from a constructor. An orphan is left unread by the base
    // mirror.
    made->mirror();
    return made;
}

} // namespace orvella
