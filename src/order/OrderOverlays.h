#pragma once

#include "order/OrderProduct.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace orvella {

// The logo overlay printed on wallet-size prints: a studio logo or a personalized one with two
// text lines, an application, a position, a style, a colour and (for the partner lab "6") a
// shadow. The values live here; the options dialog (OrderOverlaysPanel) is only a view over
// them, built on the GUI thread when shown, so orders holding overlays are read and written on
// any thread without a widget.
//
// Not locked: changed on the GUI thread, read by the order-file builder while no screen changes it.
class OrderOverlays : public OrderProduct
{
public:
    static constexpr char PRODUCT_TYPE[] = "image-overlay";
    // The partner lab whose catalogue selects the detailed option set.
    static constexpr char DETAILED_LAB_ID[] = "6";

    static constexpr char TYPE[] = "type";
    static constexpr char TEXT_LINE_1[] = "text-line-1";
    static constexpr char TEXT_LINE_2[] = "text-line-2";
    static constexpr char APPLICATION[] = "application";
    static constexpr char POSITION[] = "position";
    static constexpr char STYLE[] = "style";
    static constexpr char COLOR[] = "color";
    static constexpr char SHADOW[] = "shadow";

    // An overlay with no stored values yet; they get their defaults when a panel is built.
    explicit OrderOverlays(bool detailed);
    // The values of an order-product element, with the defaults a panel stores.
    OrderOverlays(const pugi::xml_node &element, bool detailed);

    // What opens the options dialog of an overlay over its owner window. The views register it at
    // the program's start-up (OrderOverlaysPanel::install), the tests a stand-in; none opens nothing.
    using Presenter = std::function<void(QWidget *owner, OrderOverlays &overlays)>;
    static void setPresenter(Presenter presenter);
    // Opens the modal "Overlays" dialog over the owner (null: the main window) and returns once it
    // is closed. GUI thread only.
    void show(QWidget *owner);

    // Whether a lab of that id uses the detailed option set.
    static bool isDetailedLab(const QString &labId);

    bool isDetailed() const { return m_detailed; }

    // The choices of a key, in their order; empty for the free-text keys.
    QStringList getChoices(const QString &key) const;
    static QStringList typeChoices();
    static QStringList applicationChoices();
    static QStringList positionChoices();
    static QStringList colorChoices();
    QStringList styleChoices() const;
    // Only offered in the detailed set; the standard set stores "None".
    QStringList shadowChoices() const;

    // Null when none is stored.
    QString getValue(const QString &key) const { return m_values.value(key); }
    const QMap<QString, QString> &getValues() const { return m_values; }
    // Stores a control's value; in the detailed set a change of the application also sets the
    // colour, position, style and shadow it allows (the first choices for "Digital"; "Lower
    // Right" and none for the others).
    void setValue(const QString &key, const QString &value);
    // What building a panel stores: the first choice for every choice key without a value, and
    // "None" as the shadow of the standard set.
    void applyDefaults();

    // The personalized-logo controls are enabled unless the type is "Studio" (ignoring case).
    bool isPersonalizedEnabled() const;
    // In the detailed set: the colour, position, style and shadow controls are enabled only for
    // the "Digital" application.
    bool areApplicationOptionsEnabled() const;

    // Reads every value child (color, position, style, text-line-1, text-line-2, application,
    // type, shadow) that is present.
    void openElemVals(const pugi::xml_node &element);

    void toXml(pugi::xml_node parent) const override;
    QString getProductType() const override { return QString::fromLatin1(PRODUCT_TYPE); }

private:
    bool m_detailed;
    QMap<QString, QString> m_values;
};

} // namespace orvella
