/*
 * Mirrors a text node of the page by sending DOM calls through JSAccessors as script and reading
 * the result back. An orphan has no page node to address, so the DOM operations answer notFound
 * for it, while setNodeValue() works on the local copy. For a page node the changing methods first
 * alter the page and then call defineData(), so the page stays the source of data and length.
 * splitText() refreshes the parent's child list instead.
 */
#include "browser/TextWrapper.h"

#include "browser/JSAccessors.h"

namespace orvella {

TextWrapper::TextWrapper(ScriptRunner &view,
                         const QString &expression,
                         DOMDocument *document,
                         const std::shared_ptr<NodeWrapper> &parent,
                         const QString &data)
    : NodeWrapper(view, expression, TEXT_NODE, document, parent)
    , m_data(data)
    , m_length(int(data.size()))
{}

void TextWrapper::mirror()
{
    if (isOrphan())
        return;
    NodeWrapper::mirror();
    defineData();
}

void TextWrapper::defineData()
{
    if (isOrphan())
        return;
    // Both values are read from the page instead of being worked out here, so they also reflect
    // what the page's own scripts did to the node.
    m_data = JSAccessors::getProperty(view(), getNodeAccessor(), QStringLiteral("data"));
    m_length = JSAccessors::getIntFromString(
        JSAccessors::getProperty(view(), getNodeAccessor(), QStringLiteral("length")));
}

DOMStatus TextWrapper::setData(const QString &value)
{
    if (isOrphan())
        return DOMFailure::notFound("setData");
    JSAccessors::setProperty(view(), getNodeAccessor(), QStringLiteral("data"), value);
    // Normalizing can change the text, so the data is read back only after it.
    normalize();
    defineData();
    return true;
}

DOMStatus TextWrapper::appendData(const QString &text)
{
    if (isOrphan())
        return DOMFailure::notFound("appendData");
    JSAccessors::callMethod(view(), getNodeAccessor(), QStringLiteral("appendData"), {text});
    normalize();
    defineData();
    return true;
}

DOMStatus TextWrapper::deleteData(int offset, int count)
{
    return changeData("deleteData", {QString::number(offset), QString::number(count)});
}

DOMStatus TextWrapper::insertData(int offset, const QString &text)
{
    return changeData("insertData", {QString::number(offset), text});
}

DOMStatus TextWrapper::replaceData(int offset, int count, const QString &text)
{
    return changeData("replaceData", {QString::number(offset), QString::number(count), text});
}

// Shared path of the three offset-based edits. The operation serves both as the DOM method's name
// and as the name reported in a failure. Offsets are not checked here but go to the page as given.
DOMStatus TextWrapper::changeData(const char *operation, const QStringList &arguments)
{
    if (isOrphan())
        return DOMFailure::notFound(operation);
    JSAccessors::callMethod(view(), getNodeAccessor(), QLatin1String(operation), arguments);
    defineData();
    return true;
}

DOMResult<QString> TextWrapper::substringData(int offset, int count) const
{
    if (isOrphan())
        return DOMFailure::notFound("substringData");
    return JSAccessors::callMethod(view(),
                                   getNodeAccessor(),
                                   QStringLiteral("substringData"),
                                   {QString::number(offset), QString::number(count)});
}

DOMStatus TextWrapper::setNodeValue(const QString &value)
{
    if (isOrphan()) {
        // Null and empty differ: an empty value clears the data and sets the length to 0, while
        // null keeps both.
        if (!value.isNull()) {
            m_data = value;
            m_length = int(value.size());
        }
        return true;
    }
    JSAccessors::setProperty(view(), getNodeAccessor(), QStringLiteral("nodeValue"), value);
    defineData();
    return true;
}

DOMResult<std::shared_ptr<NodeWrapper>> TextWrapper::splitText(int offset)
{
    if (isOrphan())
        return DOMFailure::notFound("splitText");
    const std::shared_ptr<NodeWrapper> parent = getParentNode();
    // The position is taken before the split, while the parent's list still matches this node.
    // With the node at position 2, the split-off text is looked for at 3 once the list is read
    // again.
    const int position = parent ? parent->getChildIndex(shared_from_this()) : -1;
    JSAccessors::callMethod(
        view(), getNodeAccessor(), QStringLiteral("splitText"), {QString::number(offset)});
    // The page has already split the node at this point; only the new wrapper cannot be looked up
    // without a parent.
    if (!parent)
        return std::shared_ptr<NodeWrapper>();
    parent->redefineChildNodes();
    if (position < 0)
        return std::shared_ptr<NodeWrapper>();
    std::shared_ptr<NodeWrapper> following = parent->getNodeWrapper(position + 1);
    // The next sibling may be an element or absent, and neither is handed out as split-off text.
    if (!std::dynamic_pointer_cast<TextWrapper>(following))
        return std::shared_ptr<NodeWrapper>();
    return following;
}

QString TextWrapper::getCreateString() const
{
    if (!isOrphan())
        return QString();
    // stringLiteral() turns the data into a script literal, so quotes or line breaks in the text
    // do not end the statement early.
    return QLatin1String("var newNode=window.document.createTextNode(")
           + JSAccessors::stringLiteral(getData()) + QLatin1String(");\n");
}

} // namespace orvella
