/*
 * Holds the option values of a logo overlay in one key-to-text map and moves them between XML, the
 * options dialog and the defaults. An overlay built from an element reads its children first and
 * then fills the gaps, while one built without an element stays empty until applyDefaults or
 * setValue runs. The detailed flag, fixed at construction, decides the style and shadow choices
 * and whether a change of application resets other values. The dialog is reached through a
 * presenter shared by the whole process and guarded by a mutex.
 */
#include "order/OrderOverlays.h"

#include "base/AppState.h"
#include "base/PlainText.h"
#include "base/XmlUtils.h"

#include <pugixml.hpp>

#include <mutex>

namespace orvella {

namespace {

struct OverlayPresenter
{
    std::mutex mutex;
    OrderOverlays::Presenter presenter;
};

// A function-local static is built on first use, so a presenter can be registered at any point of
// start-up.
OverlayPresenter &overlayPresenter()
{
    static OverlayPresenter instance;
    return instance;
}

} // namespace

void OrderOverlays::setPresenter(Presenter presenter)
{
    std::lock_guard lock(overlayPresenter().mutex);
    overlayPresenter().presenter = std::move(presenter);
}

void OrderOverlays::show(QWidget *owner)
{
    // The presenter is copied under the lock and called after its release. Otherwise the mutex
    // would stay locked while the modal dialog is open, and a setPresenter call from inside it
    // would deadlock.
    Presenter presenter;
    {
        std::lock_guard lock(overlayPresenter().mutex);
        presenter = overlayPresenter().presenter;
    }
    if (presenter)
        presenter(owner ? owner : AppState::getDialogParent(), *this);
}

OrderOverlays::OrderOverlays(bool detailed)
    : m_detailed(detailed)
{}

OrderOverlays::OrderOverlays(const pugi::xml_node &element, bool detailed)
    : m_detailed(detailed)
{
    // The element must be read before the defaults, which leave keys that already have a value
    // alone, apart from the standard set's shadow.
    openElemVals(element);
    applyDefaults();
}

bool OrderOverlays::isDetailedLab(const QString &labId)
{
    return labId == QLatin1String(DETAILED_LAB_ID);
}

QStringList OrderOverlays::typeChoices()
{
    return {QStringLiteral("Studio"), QStringLiteral("Personalized")};
}

QStringList OrderOverlays::applicationChoices()
{
    return {QStringLiteral("Digital"), QStringLiteral("Silver Foil"), QStringLiteral("Gold Foil")};
}

// The order matters here and in the other choice lists: the first entry is the default, so moving
// "Lower Right" would change what new overlays store.
QStringList OrderOverlays::positionChoices()
{
    return {QStringLiteral("Lower Right"),
            QStringLiteral("Lower Center"),
            QStringLiteral("Lower Left"),
            QStringLiteral("Upper Left"),
            QStringLiteral("Upper Center"),
            QStringLiteral("Upper Right")};
}

QStringList OrderOverlays::colorChoices()
{
    return {QStringLiteral("White"),
            QStringLiteral("Black"),
            QStringLiteral("Red"),
            QStringLiteral("Green"),
            QStringLiteral("Blue"),
            QStringLiteral("Purple"),
            QStringLiteral("Orange"),
            QStringLiteral("Yellow"),
            QStringLiteral("Mustard")};
}

QStringList OrderOverlays::styleChoices() const
{
    if (m_detailed)
        return {QStringLiteral("Brush"),
                QStringLiteral("Cascade"),
                QStringLiteral("Swiss"),
                QStringLiteral("Tiffany")};
    return {QStringLiteral("Italic/Tilted"),
            QStringLiteral("Block/Tilted"),
            QStringLiteral("Italic/Straight"),
            QStringLiteral("Block/Straight")};
}

QStringList OrderOverlays::shadowChoices() const
{
    if (m_detailed)
        return {QStringLiteral("None"), QStringLiteral("Shadow")};
    // There is no first entry to take in the standard set, so callers must not use first() on this
    // list without checking the set.
    return {};
}

QStringList OrderOverlays::getChoices(const QString &key) const
{
    if (key == QLatin1String(TYPE))
        return typeChoices();
    if (key == QLatin1String(APPLICATION))
        return applicationChoices();
    if (key == QLatin1String(POSITION))
        return positionChoices();
    if (key == QLatin1String(STYLE))
        return styleChoices();
    if (key == QLatin1String(COLOR))
        return colorChoices();
    if (key == QLatin1String(SHADOW))
        return shadowChoices();
    return {};
}

void OrderOverlays::setValue(const QString &key, const QString &value)
{
    // Null removes the key, whereas an empty text is stored and counts as a value.
    if (value.isNull())
        m_values.remove(key);
    else
        m_values.insert(key, value);
    if (!m_detailed || key != QLatin1String(APPLICATION))
        return;
    // In the detailed set, "Digital" stores White, Lower Right, Brush and None; "Gold Foil" stores
    // Lower Right and drops colour, style and shadow. Earlier picks for these keys are lost either
    // way.
    if (value == QLatin1String("Digital")) {
        m_values.insert(QString::fromLatin1(COLOR), colorChoices().first());
        m_values.insert(QString::fromLatin1(POSITION), positionChoices().first());
        m_values.insert(QString::fromLatin1(STYLE), styleChoices().first());
        m_values.insert(QString::fromLatin1(SHADOW), shadowChoices().first());
    } else {
        m_values.insert(QString::fromLatin1(POSITION), QStringLiteral("Lower Right"));
        m_values.remove(QString::fromLatin1(COLOR));
        m_values.remove(QString::fromLatin1(STYLE));
        m_values.remove(QString::fromLatin1(SHADOW));
    }
}

void OrderOverlays::applyDefaults()
{
    // The text lines are left out because they have no choices, and first() needs a non-empty
    // list.
    for (const char *key : {TYPE, APPLICATION, POSITION, STYLE, COLOR}) {
        const QString name = QString::fromLatin1(key);
        if (!m_values.contains(name))
            m_values.insert(name, getChoices(name).first());
    }
    const QString shadow = QString::fromLatin1(SHADOW);
    // The standard set overwrites even a shadow read from the element: "Shadow" becomes "None".
    if (!m_detailed)
        m_values.insert(shadow, QStringLiteral("None"));
    else if (!m_values.contains(shadow))
        m_values.insert(shadow, shadowChoices().first());
}

bool OrderOverlays::isPersonalizedEnabled() const
{
    // With no type stored the comparison is against a null text, which differs from "Studio", so
    // the controls are enabled.
    return getValue(QString::fromLatin1(TYPE)).compare(QLatin1String("Studio"), Qt::CaseInsensitive) != 0;
}

bool OrderOverlays::areApplicationOptionsEnabled() const
{
    return !m_detailed || getValue(QString::fromLatin1(APPLICATION)) == QLatin1String("Digital");
}

void OrderOverlays::openElemVals(const pugi::xml_node &element)
{
    for (const char *key : {COLOR, POSITION, STYLE, TEXT_LINE_1, TEXT_LINE_2, APPLICATION, TYPE, SHADOW}) {
        const pugi::xml_node child = element.child(key);
        // A child that is present but empty is still stored, so applyDefaults does not replace it.
        if (child)
            m_values.insert(QString::fromLatin1(key), XmlUtils::toQString(child.child_value()));
    }
}

void OrderOverlays::toXml(pugi::xml_node parent) const
{
    pugi::xml_node product = parent.append_child("order-product");
    XmlUtils::createNode(product, QStringLiteral("product-type"), QString::fromLatin1(PRODUCT_TYPE));
    const QString type = orEmpty(getValue(QString::fromLatin1(TYPE)));
    XmlUtils::createNode(product, QString::fromLatin1(TYPE), type);
    const bool personalized = type.compare(QLatin1String("Personalized"), Qt::CaseInsensitive) == 0;
    // Each element is written whatever the type, and only its text varies. A "Studio" overlay
    // leaves all of these empty; a personalized one in the standard set writes its values but an
    // empty shadow, although "None" is stored.
    for (const char *key : {COLOR, POSITION, STYLE, TEXT_LINE_1, TEXT_LINE_2, APPLICATION, SHADOW}) {
        const QString name = QString::fromLatin1(key);
        QString value;
        if (personalized && (m_detailed || name != QLatin1String(SHADOW)))
            value = getValue(name);
        XmlUtils::createNode(product, name, orEmpty(value));
    }
}

} // namespace orvella
