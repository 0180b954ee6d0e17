/*
 * Registers Qt font substitutions for typeface names used by albums; the once_flag lets callers
 * ask repeatedly and from several threads while the entries are added a single time.
 */
#include "album/AlbumFonts.h"

#include <QFont>

#include <mutex>

namespace orvella {

void AlbumFonts::installSubstitutions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Monotype Corsiva"), QStringLiteral("Z003"));
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Ariel"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("MatFont"),
                                  QStringLiteral("Sans Serif"));
    });
}

} // namespace orvella
