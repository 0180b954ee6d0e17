/*
 * Marks the mnemonic in one pass, comparing positions in the unmarked text so that doubled
 * ampersands don't shift it.
 */
#include "framework/MenuText.h"

namespace orvella {

QString MenuText::menuText(const QString &text, QChar mnemonic)
{
    qsizetype at = text.indexOf(mnemonic, 0, Qt::CaseSensitive);
    if (at < 0)
        at = text.indexOf(mnemonic, 0, Qt::CaseInsensitive);
    QString marked;
    marked.reserve(text.size() + 4);
    // "Save & Exit" with the letter E becomes "Save && &Exit".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == at)
            marked += QLatin1Char('&');
        if (text.at(i) == QLatin1Char('&'))
            marked += QLatin1Char('&');
        marked += text.at(i);
    }
    return marked;
}

} // namespace orvella
