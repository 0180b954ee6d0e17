/*
 * Filters, checks and stores the text of one whole number. An insertion is stripped of unwanted
 * characters and tried on a copy, which replaces the text only if it parses within the bounds.
 * Removals skip that check, so the text can be empty or out of range between edits.
 */
#include "widgets/NumericDocument.h"

#include "base/Console.h"

#include <optional>

namespace orvella {

namespace {

// A signed 32-bit decimal number as a strict reader takes it: an optional sign, then digits only.
std::optional<int> parseInt32(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text.at(0) == u'-' || text.at(0) == u'+') {
        negative = text.at(0) == u'-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Checked at each digit so that long input cannot overflow 64 bits. The extra 1 lets
        // 2147483648 through, which a minus sign turns into the smallest int.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

} // namespace

NumericDocument::NumericDocument(QObject *parent)
    : QObject(parent)
{}

void NumericDocument::insertString(int offset, const QString &text)
{
    if (text.isEmpty() || offset < 0 || offset > m_text.size())
        return;
    const bool minusAllowed = m_minConstraint <= 0;
    QString kept;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || (minusAllowed && c == u'-'))
            kept += c;
    }
    if (kept.isEmpty())
        return;
    QString candidate = m_text;
    candidate.insert(offset, kept);
    const std::optional<int> value = parseInt32(candidate);
    // A lone minus sign is refused here because it has no digits, and with a lower bound of 10 a
    // first digit 5 is refused as too small.
    if (!value || *value < m_minConstraint || *value > m_maxConstraint)
        return;
    m_text = candidate;
    Q_EMIT textInserted(offset, int(kept.size()));
}

void NumericDocument::remove(int offset, int length)
{
    // Compared with size minus length, since offset plus length could overflow.
    if (length <= 0 || offset < 0 || offset > m_text.size() - length)
        return;
    m_text.remove(offset, length);
    Q_EMIT textRemoved(offset, length);
}

void NumericDocument::replace(int offset, int length, const QString &text)
{
    // A refused insertion does not bring the removed text back.
    remove(offset, length);
    insertString(offset, text);
}

int NumericDocument::getNumeric() const
{
    Console::log(QStringLiteral("NumericDocument.getNumeric()"));
    const std::optional<int> value = parseInt32(m_text);
    if (!value) {
        Console::log(QStringLiteral(" NOT A NUMBER: \"") + m_text + QStringLiteral("\" "));
        return 0;
    }
    return *value;
}

} // namespace orvella
