#pragma once

#include <QObject>
#include <QString>

#include <limits>

namespace orvella {

// The text of a field that holds one whole number within a lower and an upper bound. Inserted text
// keeps only its decimal digits (and its minus signs while the lower bound is not positive), and is
// refused as a whole, silently, when the text with those characters inserted at the offset would not
// read as a signed 32-bit decimal number within the bounds. Removal is never refused.
//
// The document owns the text; a field shows it and sends what the user types or pastes through
// insertString and remove, and follows the two change signals, which carry the change's offset and
// length. GUI thread only.
class NumericDocument : public QObject
{
    Q_OBJECT

public:
    explicit NumericDocument(QObject *parent = nullptr);

    const QString &getText() const { return m_text; }
    int getLength() const { return int(m_text.size()); }

    // The attributes of a styled document do not apply to plain text and are not taken. An offset
    // outside the text refuses the insertion.
    void insertString(int offset, const QString &text);
    // An offset or length outside the text removes nothing.
    void remove(int offset, int length);
    // A removal followed by an insertion, each as above.
    void replace(int offset, int length, const QString &text);

    // The whole text as a number; 0 when it is not one (logged).
    int getNumeric() const;

    // Neither checks the other bound nor the current text.
    void setMinConstraint(int minimum) { m_minConstraint = minimum; }
    void setMaxConstraint(int maximum) { m_maxConstraint = maximum; }
    int getMinConstraint() const { return m_minConstraint; }
    int getMaxConstraint() const { return m_maxConstraint; }

Q_SIGNALS:
    void textInserted(int offset, int length);
    void textRemoved(int offset, int length);

private:
    QString m_text;
    int m_minConstraint = std::numeric_limits<int>::min();
    int m_maxConstraint = std::numeric_limits<int>::max();
};

} // namespace orvella
