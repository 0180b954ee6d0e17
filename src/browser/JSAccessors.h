#pragma once

#include <QString>
#include <QStringList>

namespace orvella {

class ScriptRunner;

// The script texts of the document model: expressions built from a node's expression, and the
// reads, writes and calls run through a view. Every value placed in a script goes as a string
// literal. Stateless; the view's thread rules hold.
class JSAccessors
{
public:
    JSAccessors() = delete;

    static QString getObjectPropertyAccessor(const QString &expression, const QString &property);
    static QString getObjectMethodAccessor(const QString &expression, const QString &method);
    static QString getObjectArrayAccessor(const QString &expression, const QString &property, int index);

    static QString getProperty(ScriptRunner &view, const QString &expression, const QString &property);
    static void
    setProperty(ScriptRunner &view, const QString &expression, const QString &property, const QString &value);
    static QString callMethod(ScriptRunner &view,
                              const QString &expression,
                              const QString &method,
                              const QStringList &arguments = {});
    // 0 when the page's answer is no number.
    static int getArrayLength(ScriptRunner &view, const QString &expression);
    static short getNodeType(ScriptRunner &view, const QString &expression);
    static int getIntFromString(const QString &text, int fallback = 0);

    // The value between double quotes, with backslash, double quote, CR, LF and the two script
    // line separators escaped, so the page receives exactly the value.
    static QString stringLiteral(const QString &value);
};

} // namespace orvella
