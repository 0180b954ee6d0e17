/*
 * Keeps a tree of wrappers in step with the nodes of a shown page by running scripts built from
 * each node's expression. mirror reads children and attributes, and the children are read through
 * NodeFactory, which mirrors them in turn. A change runs its script in the page first and then
 * rebuilds the direct parent's child list with new wrapper objects. Wrappers held from before a
 * rebuild are therefore no longer among the children. Refusals come back as DOMFailure values, and
 * a null node in a successful result means that nothing was inserted.
 */
#include "browser/NodeWrapper.h"

#include "browser/JSAccessors.h"
#include "browser/NamedNodeMapWrapper.h"
#include "browser/NodeFactory.h"
#include "browser/ScriptRunner.h"

#include <vector>

namespace orvella {

namespace {

// Shared by all nodes without a list, so getChildNodes can return a reference in either case.
const NodeListWrapper kNoChildren;

} // namespace

NodeWrapper::NodeWrapper(ScriptRunner &view,
                         const QString &expression,
                         short nodeType,
                         DOMDocument *document,
                         const std::shared_ptr<NodeWrapper> &parent)
    : AccessorHolder(expression)
    , m_view(view)
    , m_parent(parent)
    , m_document(document)
    , m_nodeType(nodeType)
{}

NodeWrapper::~NodeWrapper() = default;

void NodeWrapper::mirror()
{
    if (isOrphan())
        return;
    redefineChildNodes();
    createAttributes();
}

bool NodeWrapper::hasAttributes() const
{
    return m_attributes && m_attributes->getLength() > 0;
}

const NodeListWrapper &NodeWrapper::getChildNodes() const
{
    return m_children ? *m_children : kNoChildren;
}

std::shared_ptr<NodeWrapper> NodeWrapper::getFirstChild() const
{
    return getNodeWrapper(0);
}

std::shared_ptr<NodeWrapper> NodeWrapper::getLastChild() const
{
    // Without children this asks for index -1, which the list answers with null.
    return getNodeWrapper(getChildrenCount() - 1);
}

int NodeWrapper::getChildrenCount() const
{
    return getChildNodes().getLength();
}

int NodeWrapper::getChildIndex(const std::shared_ptr<NodeWrapper> &child) const
{
    if (!child)
        return -1;
    for (int i = 0; i < getChildrenCount(); ++i) {
        // Compares the wrapper objects, not the page nodes they stand for, so a wrapper from
        // before the last rebuild gives -1 even if its node is still in the page.
        if (getChildNodes().item(i) == child)
            return i;
    }
    return -1;
}

std::shared_ptr<NodeWrapper> NodeWrapper::getNodeWrapper(int index) const
{
    return getChildNodes().item(index);
}

DOMResult<QString> NodeWrapper::getNodeValue() const
{
    if (isOrphan())
        return DOMFailure::notFound("getNodeValue");
    return JSAccessors::getProperty(m_view, getNodeAccessor(), QStringLiteral("nodeValue"));
}

DOMStatus NodeWrapper::setNodeValue(const QString &value)
{
    if (isOrphan())
        return DOMFailure::notFound("setNodeValue");
    JSAccessors::setProperty(m_view, getNodeAccessor(), QStringLiteral("nodeValue"), value);
    return true;
}

DOMStatus NodeWrapper::normalize()
{
    if (isOrphan())
        return DOMFailure::notFound("normalize");
    // Changes the page only; the mirrored children stay as they were until redefineChildNodes
    // runs. That also lets redefineChildNodes call this without looping.
    m_view.runJS(JSAccessors::getObjectMethodAccessor(getNodeAccessor(), QStringLiteral("normalize")));
    return true;
}

void NodeWrapper::redefineChildNodes()
{
    if (isOrphan())
        return;
    const QString &expression = getNodeAccessor();
    // Goes by the type known so far, from the constructor or the last reading; the type is read
    // afresh only below. It comes before the count so that the count is taken from the normalized
    // node.
    if (m_nodeType == TEXT_NODE)
        normalize();
    m_childListExpression = JSAccessors::getObjectPropertyAccessor(expression, QStringLiteral("childNodes"));
    const int count = JSAccessors::getArrayLength(m_view, m_childListExpression);
    m_nodeName = JSAccessors::getProperty(m_view, expression, QStringLiteral("nodeName"));
    m_nodeType = JSAccessors::getNodeType(m_view, expression);
    std::vector<std::shared_ptr<NodeWrapper>> children;
    // A negative count would turn into a huge size_t, so it is held at 0; the loop below then
    // makes no child either.
    children.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const QString child
            = JSAccessors::getObjectArrayAccessor(expression, QStringLiteral("childNodes"), i);
        // Builds the child's own subtree before returning. The child takes this node as its weak
        // parent, so this node must already be owned by a shared_ptr.
        std::shared_ptr<NodeWrapper> made = NodeFactory::createWrapper(
            m_view, child, JSAccessors::getNodeType(m_view, child), m_document, shared_from_this());
        // Siblings are linked in both directions as they are made, so the first child keeps no
        // previous sibling and the last no next one. The links are weak; the list alone keeps the
        // children alive.
        if (!children.empty()) {
            children.back()->m_nextSibling = made;
            made->m_previousSibling = children.back();
        }
        children.push_back(std::move(made));
    }
    // Replaces the whole list at once. Former children that nobody else holds are destroyed here.
    m_children = NodeListWrapper(std::move(children));
}

void NodeWrapper::createAttributes()
{
    if (isOrphan())
        return;
    const QString map
        = JSAccessors::getObjectPropertyAccessor(getNodeAccessor(), QStringLiteral("attributes"));
    // The length is read once, here. redefineChildNodes does not renew the map, so a change of
    // attributes in the page shows only after this runs again.
    m_attributes = std::make_unique<NamedNodeMapWrapper>(map, JSAccessors::getArrayLength(m_view, map));
}

DOMResult<std::shared_ptr<NodeWrapper>>
NodeWrapper::insertBefore(const std::shared_ptr<NodeWrapper> &newChild,
                          const std::shared_ptr<NodeWrapper> &refChild)
{
    if (!newChild)
        return DOMFailure{DOMFailure::NOT_FOUND_ERR,
                          QStringLiteral("newChild in insertBefore couldn't be null")};
    if (isOrphan())
        return DOMFailure{DOMFailure::HIERARCHY_REQUEST_ERR,
                          QStringLiteral("inserting node into the \"orphan\" node isn't supported")};
    // The place where the new child will stand. With three children and no reference it is 3, the
    // index just past the present end, which a node from outside fills once it is appended.
    int target = getChildrenCount();
    if (refChild) {
        // The document's root and body have no parent here, so no place to answer for.
        if (!getParentNode())
            return DOMFailure::notFound("insertBefore");
        // Must be looked up before the script runs and the list is rebuilt, since refChild's
        // object drops out of the list then.
        target = getChildIndex(refChild);
        // An orphan, or a node of another parent, is no place among these children.
        if (target < 0)
            return std::shared_ptr<NodeWrapper>();
    }
    // A script null as the reference makes the page's insertBefore append at the end.
    const QString reference = refChild ? refChild->getNodeAccessor() : QStringLiteral("null");
    if (newChild->isOrphan()) {
        // A plain NodeWrapper gives null here, so only a subclass with its own creation script can
        // put an orphan into the page.
        const QString create = newChild->getCreateString();
        if (create.isNull())
            return std::shared_ptr<NodeWrapper>();
        // Creation and insertion go in one script, so newNode is still defined when it is used.
        // Nothing is put between the two parts, so the creation script has to end its own
        // statement.
        m_view.runJS(create + getNodeAccessor() + QLatin1String(".insertBefore(newNode,") + reference
                     + QLatin1String(")\n"));
    } else {
        m_view.runJS(getNodeAccessor() + QLatin1String(".insertBefore(") + newChild->getNodeAccessor()
                     + QLatin1Char(',') + reference + QLatin1String(")\n"));
    }
    // Gives every child a new wrapper. The caller should go on with the returned node, because an
    // orphan passed in stays an orphan without an expression.
    redefineChildNodes();
    return getNodeWrapper(target);
}

DOMResult<std::shared_ptr<NodeWrapper>> NodeWrapper::appendChild(const std::shared_ptr<NodeWrapper> &newChild)
{
    if (!newChild)
        return DOMFailure{DOMFailure::NOT_FOUND_ERR,
                          QStringLiteral("newChild in appendChild couldn't be null")};
    if (isOrphan())
        return DOMFailure{DOMFailure::HIERARCHY_REQUEST_ERR,
                          QStringLiteral("appending new child into the \"orphan\" node isn't supported")};
    return insertBefore(newChild, nullptr);
}

DOMResult<std::shared_ptr<NodeWrapper>> NodeWrapper::removeChild(const std::shared_ptr<NodeWrapper> &oldChild)
{
    if (!oldChild)
        return DOMFailure{DOMFailure::NOT_FOUND_ERR,
                          QStringLiteral("oldChild in removeChild couldn't be null")};
    if (isOrphan())
        return DOMFailure{DOMFailure::HIERARCHY_REQUEST_ERR,
                          QStringLiteral("removing  child from the \"orphan\" node isn't supported")};
    if (oldChild->isOrphan())
        return DOMFailure{DOMFailure::HIERARCHY_REQUEST_ERR,
                          QStringLiteral("oldChild in removeChild couldn't be  \"orphan\" node")};
    // Runs while oldChild still has its expression, which is cleared only below.
    m_view.runJS(getNodeAccessor() + QLatin1String(".removeChild(") + oldChild->getNodeAccessor()
                 + QLatin1String(")\n"));
    redefineChildNodes();
    // A null expression is what isOrphan tests, so from here on the object's page calls are
    // refused and it counts as an orphan if inserted again.
    oldChild->setNodeAccessor(QString());
    oldChild->m_parent.reset();
    return oldChild;
}

DOMResult<std::shared_ptr<NodeWrapper>>
NodeWrapper::replaceChild(const std::shared_ptr<NodeWrapper> &newChild,
                          const std::shared_ptr<NodeWrapper> &oldChild)
{
    if (!newChild)
        return DOMFailure{DOMFailure::NOT_FOUND_ERR,
                          QStringLiteral("newChild in replaceChild couldn't be null")};
    if (!oldChild)
        return DOMFailure{DOMFailure::NOT_FOUND_ERR,
                          QStringLiteral("oldChild in replaceChild couldn't be null")};
    if (isOrphan())
        return DOMFailure{DOMFailure::HIERARCHY_REQUEST_ERR,
                          QStringLiteral("replacing  child in the \"orphan\" node isn't supported")};
    if (oldChild->isOrphan())
        return DOMFailure{DOMFailure::HIERARCHY_REQUEST_ERR,
                          QStringLiteral("oldChild in replaceChild couldn't be  \"orphan\" node")};
    const DOMResult<std::shared_ptr<NodeWrapper>> inserted = insertBefore(newChild, oldChild);
    if (!inserted)
        return inserted;
    if (!inserted.value())
        return DOMFailure::notFound("replaceChild");
    // The rebuild gave the old child a new wrapper, so it is found by its place and not through
    // oldChild. With children A, B, C and an outside X replacing B, the insertion makes A, X, B, C
    // and returns X at 1; its next sibling is the new B at 2, which is removed.
    return removeChild(inserted.value()->getNextSibling());
}

QString NodeWrapper::getCreateString() const
{
    // Null tells insertBefore that there is nothing to create, and it then inserts nothing.
    return QString();
}

DOMStatus NodeWrapper::cloneNode(bool) const
{
    return DOMFailure::notImplemented("cloneNode");
}

DOMStatus NodeWrapper::getNamespaceURI() const
{
    return DOMFailure::notImplemented("getNamespaceURI");
}

DOMStatus NodeWrapper::getPrefix() const
{
    return DOMFailure::notImplemented("getPrefix");
}

DOMStatus NodeWrapper::setPrefix(const QString &)
{
    return DOMFailure::notImplemented("setPrefix");
}

DOMStatus NodeWrapper::isSupported(const QString &, const QString &) const
{
    return DOMFailure::notImplemented("isSupported");
}

} // namespace orvella
