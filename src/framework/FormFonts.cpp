/*
 * Keeps two optional fonts in file-wide variables shared by all forms; set gives both the same
 * font, clear empties both, and the getters return copies.
 */
#include "framework/FormFonts.h"

namespace orvella {
namespace {

std::optional<QFont> gWindowPaneFont;
std::optional<QFont> gWindowTextFont;

} // namespace

std::optional<QFont> FormFonts::windowPaneFont()
{
    return gWindowPaneFont;
}

std::optional<QFont> FormFonts::windowTextFont()
{
    return gWindowTextFont;
}

void FormFonts::set(const QFont &font)
{
    gWindowPaneFont = font;
    gWindowTextFont = font;
}

void FormFonts::clear()
{
    gWindowPaneFont.reset();
    gWindowTextFont.reset();
}

} // namespace orvella
