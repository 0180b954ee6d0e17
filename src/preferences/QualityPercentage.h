#pragma once

#include <QMetaType>
#include <QString>

namespace orvella {

// One item of the Preferences dialog's proxy-quality list: a JPEG quality between 0.5 and 1.0
// and its label, "50%" to "100%", which is also its text form.
class QualityPercentage
{
public:
    QualityPercentage() = default;
    // The label is the value times 100, truncated, and "%".
    explicit QualityPercentage(double value);

    double getValue() const { return m_value; }
    QString toString() const { return m_label; }

    bool operator==(const QualityPercentage &other) const { return m_value == other.m_value; }

    // Lets a QVariant holding an item give its label as text (the spinner shows that). Call once
    // before such a QVariant is shown; later calls do nothing.
    static void registerTextForm();

private:
    double m_value = 0.0;
    QString m_label;
};

} // namespace orvella

Q_DECLARE_METATYPE(orvella::QualityPercentage)
