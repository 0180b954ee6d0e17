/*
 * Builds JavaScript source for reading, writing and calling members of an object named by an
 * expression, and has the view run it. Results come back as text, which the integer helpers
 * convert. Values are quoted by stringLiteral, but expressions, property names and method names go
 * in as they are, so they must already be valid script.
 */
#include "browser/JSAccessors.h"

#include "base/NumberText.h"
#include "browser/ScriptRunner.h"

#include <limits>

namespace orvella {

QString JSAccessors::getObjectPropertyAccessor(const QString &expression, const QString &property)
{
    return expression + QLatin1Char('.') + property;
}

QString JSAccessors::getObjectMethodAccessor(const QString &expression, const QString &method)
{
    return expression + QLatin1Char('.') + method + QLatin1String("()");
}

// "window.document.body", "childNodes" and 2 give window.document.body.childNodes[2].
QString JSAccessors::getObjectArrayAccessor(const QString &expression, const QString &property, int index)
{
    return expression + QLatin1Char('.') + property + QLatin1Char('[') + QString::number(index)
           + QLatin1Char(']');
}

QString JSAccessors::getProperty(ScriptRunner &view, const QString &expression, const QString &property)
{
    return view.runJS(getObjectPropertyAccessor(expression, property));
}

void JSAccessors::setProperty(ScriptRunner &view,
                              const QString &expression,
                              const QString &property,
                              const QString &value)
{
    view.runJS(getObjectPropertyAccessor(expression, property) + QLatin1Char('=') + stringLiteral(value));
}

// Each argument is sent as a string literal, so a method that needs a number or an object can't be
// given one this way.
QString JSAccessors::callMethod(ScriptRunner &view,
                                const QString &expression,
                                const QString &method,
                                const QStringList &arguments)
{
    QStringList literals;
    for (const QString &argument : arguments)
        literals.append(stringLiteral(argument));
    return view.runJS(expression + QLatin1Char('.') + method + QLatin1Char('(')
                      + literals.join(QLatin1Char(',')) + QLatin1Char(')'));
}

int JSAccessors::getArrayLength(ScriptRunner &view, const QString &expression)
{
    return getIntFromString(view.runJS(expression + QLatin1String(".length")));
}

short JSAccessors::getNodeType(ScriptRunner &view, const QString &expression)
{
    const int type = getIntFromString(view.runJS(expression + QLatin1String(".nodeType")));
    // A value outside short becomes 0: a plain cast would turn 70000 into 4464, which looks like a
    // real answer.
    return type >= std::numeric_limits<short>::min() && type <= std::numeric_limits<short>::max()
               ? short(type)
               : 0;
}

// Text that is no whole number gives the fallback, so a failed read of a length or type doesn't
// stop the caller.
int JSAccessors::getIntFromString(const QString &text, int fallback)
{
    return NumberText::toInt(text, NumberText::Whole::DigitsOnly).value_or(fallback);
}

// Wraps the value in double quotes and escapes what would end or alter the literal: a"b becomes
// "a\"b". A null string gives an empty literal, the same as an empty one.
QString JSAccessors::stringLiteral(const QString &value)
{
    QString literal(QLatin1Char('"'));
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            literal += QLatin1String("\\\\");
            break;
        case '"':
            literal += QLatin1String("\\\"");
            break;
        case '\r':
            literal += QLatin1String("\\r");
            break;
        case '\n':
            literal += QLatin1String("\\n");
            break;
        // The Unicode line and paragraph separators end a line in older JavaScript, where they
        // would break an open string literal.
        case 0x2028:
            literal += QLatin1String("\\u2028");
            break;
        case 0x2029:
            literal += QLatin1String("\\u2029");
            break;
        default:
            literal += c;
        }
    }
    return literal + QLatin1Char('"');
}

} // namespace orvella
