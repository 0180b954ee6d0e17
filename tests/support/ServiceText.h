/*
 * Builds the XML of one service element through chained calls. Each setter appends a finished
 * child element to one body string and returns the same object, and text() wraps that body in the
 * outer tag. Children therefore come out in call order, and a repeated setter adds a second
 * element instead of replacing the first.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace orvella::test {

// The text of one service element of a test catalogue, stated by what the test needs of it:
// ServiceText("31", "Metallic").paperType().masterPaperType().excludes({"30", "40"}).
class ServiceText
{
public:
    // Id and description are written here, so they precede whatever the chained setters add.
    ServiceText(const QString &id,
                const QString &description,
                const QString &tag = QStringLiteral("order-service"))
        : m_tag(tag)
    {
        add("id", id);
        add("description", description);
    }

    ServiceText &price(const QString &price) { return add("price", price); }
    ServiceText &group(const QString &group) { return add("group", group); }
    ServiceText &action(const QString &action) { return add("action", action); }
    // Writes the same element as action(), so using both on one service gives it two action
    // elements.
    ServiceText &showOverlay() { return action(QStringLiteral("show-overlay")); }
    ServiceText &buttonGroup(int group) { return add("button-group", QString::number(group)); }
    ServiceText &unselectableButtonGroup(int group)
    {
        return add("unselectable-button-group", QString::number(group));
    }
    // A flag is either present with the text "true" or absent; no setter writes "false".
    ServiceText &initiallySelected() { return on("initially-selected"); }
    ServiceText &offeredOnCropLevel() { return on("offered-on-crop-level"); }
    ServiceText &paperType() { return on("paper-type"); }
    ServiceText &masterPaperType() { return on("master-paper-type"); }
    ServiceText &printLevelOnly() { return on("print-level-only"); }
    ServiceText &sizeLevelOnly() { return on("size-level-only"); }
    ServiceText &disabledOnSizeLevel() { return on("disabled-on-size-level"); }
    // The ids of the services this one excludes, in their order.
    ServiceText &excludes(const QStringList &ids) { return list("exclusive-ids", "exclusive-id", ids); }
    // The size names (zero precision, such as 8x10) it is not offered for.
    ServiceText &excludesSizes(const QStringList &names) { return list("sizes", "size", names); }
    // The marker goes in as an ordinary size name. Combined with excludesSizes() it yields two
    // separate sizes elements, not one merged list.
    ServiceText &orderLevelOnly() { return excludesSizes({QStringLiteral("ORDER_LEVEL_ONLY")}); }

    // Leaves the body as it is, so it can be called again or between setters.
    QString text() const
    {
        return QLatin1Char('<') + m_tag + QLatin1Char('>') + m_body + QStringLiteral("</") + m_tag
               + QLatin1Char('>');
    }

    // The elements one after the other, as TestLabOptions takes them.
    static QString join(std::initializer_list<ServiceText> services)
    {
        QString text;
        for (const ServiceText &service : services)
            text += service.text();
        return text;
    }

private:
    // Only the value is escaped: "A & B" keeps its meaning as text, while the tag goes in
    // unchanged and must already be a valid element name.
    ServiceText &add(const char *tag, const QString &value)
    {
        const QString name = QString::fromLatin1(tag);
        m_body += QLatin1Char('<') + name + QLatin1Char('>') + value.toHtmlEscaped() + QStringLiteral("</")
                  + name + QLatin1Char('>');
        // In a chain begun on a temporary this reference ends with the full expression, so keep a
        // copy of the result, not a reference.
        return *this;
    }
    ServiceText &on(const char *tag) { return add(tag, QStringLiteral("true")); }
    // The inner add() calls write to the same body between the outer start and end tags, which is
    // what nests them. Two ids give two children in one outer element; an empty list still writes
    // the outer element, with nothing in it.
    ServiceText &list(const char *outer, const char *inner, const QStringList &values)
    {
        const QString name = QString::fromLatin1(outer);
        m_body += QLatin1Char('<') + name + QLatin1Char('>');
        for (const QString &value : values)
            add(inner, value);
        m_body += QStringLiteral("</") + name + QLatin1Char('>');
        return *this;
    }

    QString m_tag;
    QString m_body;
};

} // namespace orvella::test
