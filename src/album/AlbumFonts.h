#pragma once

namespace orvella {

// The typefaces the album makers' catalogues and the album pages name, mapped onto the fonts the
// program installs ("Monotype Corsiva" to Z003, "Arial" and "Ariel" to Liberation Sans, "MatFont"
// to the default sans). The start-up installs them on the GUI thread; every mat asks again, so
// code that draws pages without a window has them too. Installed once.
class AlbumFonts
{
public:
    AlbumFonts() = delete;
    static void installSubstitutions();
};

} // namespace orvella
