#pragma once

#include "browser/NodeWrapper.h"

namespace orvella {

// A text node of the page, or an orphan one made by the document, with the data and length read
// at its last mirror. Threads as NodeWrapper.
class TextWrapper : public NodeWrapper
{
public:
    TextWrapper(ScriptRunner &view,
                const QString &expression,
                DOMDocument *document,
                const std::shared_ptr<NodeWrapper> &parent,
                const QString &data = QString());

    void mirror() override;

    // "" when there is none.
    QString getData() const { return m_data.isNull() ? QString("") : m_data; }
    int getLength() const { return m_length; }
    void defineData();

    // These normalize the node after the change.
    DOMStatus setData(const QString &value);
    DOMStatus appendData(const QString &text);
    // These do not.
    DOMStatus deleteData(int offset, int count);
    DOMStatus insertData(int offset, const QString &text);
    DOMStatus replaceData(int offset, int count, const QString &text);
    // Leaves the mirror as it is.
    DOMResult<QString> substringData(int offset, int count) const;
    // An orphan takes the value as its data; a null value changes nothing.
    DOMStatus setNodeValue(const QString &value) override;
    // The text node now holding the text from the offset on; none when the parent is not in the
    // model or the page split nothing.
    DOMResult<std::shared_ptr<NodeWrapper>> splitText(int offset);

    QString getCreateString() const override;

private:
    DOMStatus changeData(const char *operation, const QStringList &arguments);

    QString m_data;
    int m_length = 0;
};

} // namespace orvella
