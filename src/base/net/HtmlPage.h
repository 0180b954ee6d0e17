#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <memory>

namespace orvella {

// A service page read into a plain element tree: the pages the program fetches itself to learn
// their hidden fields and form controls, never to show them. The HTML parser recovers from any
// markup, reaches no network, loads no external entity and reports nothing; so every byte string
// gives a tree, possibly holding only the root.
//
// Element names are lower case; attribute values stay as written, with their character and
// entity references decoded. Text and comments are not kept. The page is read as UTF-8 unless
// it declares another character set.
//
// Immutable once read; any thread.
class HtmlPage
{
public:
    struct Element
    {
        QString name;
        // In document order; a repeated attribute keeps its first value, as browsers do.
        QList<QPair<QString, QString>> attributes;
        QList<Element> children;

        // The attribute's value; null when the element has none of that name.
        QString attribute(const QString &attributeName) const;
    };

    // Never fails.
    static HtmlPage parse(const QByteArray &bytes);

    // The document's element tree under a root without a name.
    const Element &root() const { return *m_root; }

    // The "input" elements of type "hidden" (exactly, as the service writes it): name to value,
    // the later of two same names winning. Depth first, each element before its children.
    QMap<QString, QString> getHiddenFields() const;

    // Depth first, each element before its children, the root itself left out.
    template<typename Visit>
    void walk(Visit &&visit) const
    {
        walkBelow(*m_root, visit);
    }

private:
    HtmlPage();

    template<typename Visit>
    static void walkBelow(const Element &element, Visit &visit)
    {
        for (const Element &child : element.children) {
            visit(child);
            walkBelow(child, visit);
        }
    }

    std::shared_ptr<const Element> m_root;
};

} // namespace orvella
