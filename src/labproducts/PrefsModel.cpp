/*
 * Holds one preference page's values and defaults and converts the values to and from XML text.
 * The QVariant type of a key's default decides how its text is parsed, so defaults must be set
 * before a load. loadKeys() finds the page's element and passes each key to loadElement(), which
 * stores either the parsed value or the default.
 */
#include "labproducts/PrefsModel.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/NumberText.h"
#include "base/XmlUtils.h"

#include <pugixml.hpp>

namespace orvella {

namespace {

// A value of another type, null included, becomes empty text, which loadElement() reads back as
// the key's default.
QString preferenceText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
        return QString::number(value.toInt());
    case QMetaType::Double:
        return DoubleFormat::toText(value.toDouble());
    default:
        return QStringLiteral("");
    }
}

// The text read as the type; null when it is no number of that type.
QVariant preferenceValue(const QString &text, int type)
{
    // A bool never fails: whatever isTrue() does not accept is false.
    if (type == QMetaType::Bool)
        return NumberText::isTrue(text);
    // An int text that is refused goes on to the log line below; it is not tried again as a
    // double.
    if (type == QMetaType::Int) {
        if (const std::optional<int> number = NumberText::toInt(text, NumberText::Whole::DigitsOnly))
            return *number;
    } else if (const std::optional<double> number = NumberText::toDouble(text)) {
        return *number;
    }
    Console::errorLog(QStringLiteral("NumberFormatException: ") + NumberText::forInputString(text));
    return QVariant();
}

} // namespace

PrefsModel::~PrefsModel() = default;

QVariant PrefsModel::getPreference(const QString &key) const
{
    const auto found = m_values.find(key);
    return found == m_values.end() ? QVariant() : found->second;
}

bool PrefsModel::containsPreference(const QString &key) const
{
    return m_values.count(key) != 0;
}

void PrefsModel::setPreference(const QString &key, const QVariant &value)
{
    // operator[] inserts a null value for a new key, so the first valid value given to it counts
    // as a change. The comparison must come before the assignment.
    QVariant &stored = m_values[key];
    if (stored != value)
        m_modified = true;
    stored = value;
}

void PrefsModel::setDefault(const QString &key, const QVariant &value)
{
    m_defaults[key] = value;
}

void PrefsModel::restoreDefaults()
{
    for (const auto &[key, value] : m_defaults)
        m_values[key] = value;
}

bool PrefsModel::load(const pugi::xml_node &root)
{
    const bool loaded = handleLoad(root);
    m_modified = false;
    return loaded;
}

void PrefsModel::save(pugi::xml_node parent)
{
    pugi::xml_node element = parent.append_child(getElementName().toUtf8().constData());
    for (const auto &[key, value] : m_values)
        XmlUtils::createNode(element, key, preferenceText(value));
    m_modified = false;
}

QVariant PrefsModel::loadElement(const pugi::xml_node &element, const QString &key, bool store)
{
    const QVariant fallback = m_defaults.count(key) ? m_defaults.at(key) : QVariant();
    const QString text = XmlUtils::getNodeValue(element, key);
    QVariant value = text.isEmpty() ? QVariant() : preferenceValue(text, fallback.typeId());
    // SnapToGridDefaultValue, for example, has the int default 10, so the text "abc" parses to
    // null and 10 takes its place.
    if (!value.isValid())
        value = fallback;
    if (store)
        m_values[key] = value;
    return value;
}

bool PrefsModel::loadKeys(const pugi::xml_node &root, std::initializer_list<const char *> keys)
{
    const QByteArray name = getElementName().toUtf8();
    const pugi::xml_node element = root.find_node([&name](const pugi::xml_node &node) {
        return node.type() == pugi::node_element && name == node.name();
    });
    // Only a missing element is a failure; a missing key takes its default in loadElement().
    if (!element)
        return false;
    for (const char *key : keys)
        loadElement(element, QString::fromLatin1(key), true);
    return true;
}

} // namespace orvella
