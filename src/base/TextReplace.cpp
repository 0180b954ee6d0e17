/*
 * Replaces the matches of a pattern, first as a regular expression and, when the pattern or the
 * replacement proves invalid, as plain text. replaceByExpression walks the matches and has
 * expandReplacement build the text for each; an empty optional from either sends replaceAll to the
 * literal path with the original text. A replacement is examined only once a match is found.
 */
#include "base/TextReplace.h"

#include "base/Console.h"

#include <QRegularExpression>

#include <optional>

namespace orvella {

namespace {

// Expands a replacement for one match: "$n" names a group, "\" makes the next character literal.
// Nothing when the replacement names a group the pattern lacks or ends in a lone escape.
std::optional<QString> expandReplacement(const QString &replacement, const QRegularExpressionMatch &match)
{
    QString expanded;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement.at(i);
        if (c == QLatin1Char('\\')) {
            // Steps over the backslash, so the next character is copied as it stands: \$1 yields
            // the text $1, not group 1.
            if (++i >= replacement.size())
                return std::nullopt;
            expanded += replacement.at(i);
        } else if (c == QLatin1Char('$')) {
            if (i + 1 >= replacement.size() || !replacement.at(i + 1).isDigit())
                return std::nullopt;
            int group = replacement.at(++i).digitValue();
            if (group > match.lastCapturedIndex())
                return std::nullopt;
            // Further digits belong to the group number while such a group exists.
            while (i + 1 < replacement.size() && replacement.at(i + 1).isDigit()) {
                // With 1 as the last captured group, $12 is group 1 followed by a plain 2; with
                // twelve captured it is group 12.
                const int longer = group * 10 + replacement.at(i + 1).digitValue();
                if (longer > match.lastCapturedIndex())
                    break;
                group = longer;
                ++i;
            }
            expanded += match.captured(group);
        } else {
            expanded += c;
        }
    }
    return expanded;
}

std::optional<QString> replaceByExpression(const QString &text, const QString &pattern,
                                           const QString &replacement)
{
    const QRegularExpression expression(pattern);
    if (!expression.isValid()) {
        Console::log(QStringLiteral(" INVALID PATTERN IN REPLACE ALL ") + expression.errorString());
        return std::nullopt;
    }
    // Never null: a text whose every character is replaced by nothing is empty text.
    QString result(QLatin1String(""));
    // End of the previous match in the original text. For a1b2 with each digit replaced by x, the
    // pieces joined are a, x, b, x and an empty tail.
    qsizetype copiedUpTo = 0;
    QRegularExpressionMatchIterator matches = expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const std::optional<QString> expanded = expandReplacement(replacement, match);
        if (!expanded) {
            Console::log(QStringLiteral(" INVALID REPLACEMENT IN REPLACE ALL ") + replacement);
            return std::nullopt;
        }
        result += QStringView(text).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        result += *expanded;
        copiedUpTo = match.capturedEnd();
    }
    result += QStringView(text).mid(copiedUpTo);
    return result;
}

QString replaceLiterally(const QString &text, const QString &pattern, const QString &replacement)
{
    // Reached when an empty pattern, itself a valid expression, meets an invalid replacement;
    // QString::replace would insert the replacement around each character.
    if (pattern.isEmpty())
        return text;
    QString result = text;
    return result.replace(pattern, replacement, Qt::CaseSensitive);
}

} // namespace

QString TextReplace::replaceAll(const QString &text, const QString &pattern, const QString &replacement)
{
    if (text.isNull() || pattern.isNull() || replacement.isNull())
        return text;
    // A lone backslash is no valid expression; taking the literal path at once spares the log
    // line.
    if (pattern == QLatin1String("\\"))
        return replaceLiterally(text, pattern, replacement);
    if (const std::optional<QString> replaced = replaceByExpression(text, pattern, replacement))
        return *replaced;
    return replaceLiterally(text, pattern, replacement);
}

} // namespace orvella
