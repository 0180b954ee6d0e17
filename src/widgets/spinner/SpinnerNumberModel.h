#pragma once

#include "widgets/spinner/AbstractSpinnerModel.h"

namespace orvella {

// Numbers between two bounds, stepped by stepSize. The bounds only limit the arrows: a value set
// directly (typed, or given to setValue) is stored as it is, outside the bounds too. The text form
// has as many decimals as the step needs and no grouping, so it reads back as the same value.
class SpinnerNumberModel : public AbstractSpinnerModel
{
public:
    // A bound with a tolerance: values within tolerance of it count as equal to it.
    class NumberCompare
    {
    public:
        NumberCompare(double bound = 0.0, double tolerance = 0.0)
            : m_bound(bound)
            , m_tolerance(tolerance)
        {}
        // 1 above bound + tolerance, -1 below bound - tolerance, else 0; 0 for a non-number.
        int compareTo(const QVariant &value) const;
        double bound() const { return m_bound; }
        double tolerance() const { return m_tolerance; }

    private:
        double m_bound;
        double m_tolerance;
    };

    SpinnerNumberModel(int value, int minimum, int maximum, int stepSize);
    SpinnerNumberModel(double value, double minimum, double maximum, double stepSize);
    SpinnerNumberModel(const QVariant &value, const NumberCompare &minimum, const NumberCompare &maximum,
                       const QVariant &stepSize);

    int getMaximumLength() const override;
    // Step from the current value; the model keeps the result unless it passes the bound, and
    // answers its value after that (so at a bound it stays where it was).
    QVariant getNextValue() override;
    QVariant getPreviousValue() override;
    QVariant getValue() const override { return m_value; }
    // A number is stored unchanged; anything else is read as a plain decimal text and stored as a
    // double; other text is refused.
    bool setValue(const QVariant &value) override;
    QString getText() const override;

    void setMinimum(const NumberCompare &minimum) { m_minimum = minimum; }
    void setMaximum(const NumberCompare &maximum) { m_maximum = maximum; }
    // Also sets the number of decimals the text form shows.
    void setStepSize(const QVariant &stepSize);
    const NumberCompare &getMinimum() const { return m_minimum; }
    const NumberCompare &getMaximum() const { return m_maximum; }
    QVariant getStepSize() const { return m_stepSize; }
    int getFractionDigits() const { return m_fractionDigits; }

    // The text of a number with this model's decimals.
    QString format(double number) const;

private:
    void init(const QVariant &value, const NumberCompare &minimum, const NumberCompare &maximum,
              const QVariant &stepSize);

    QVariant m_value;
    NumberCompare m_minimum;
    NumberCompare m_maximum;
    QVariant m_stepSize;
    int m_fractionDigits = 0;
};

} // namespace orvella
