#pragma once

#include <QFont>

#include <optional>

namespace orvella {

// The caption fonts shared by every form: the panel font of the form loaded last, set by each
// form's loadWindow and cleared by each form's dropWindow; nothing before the first load. The text
// font is that of every caption label and titled border a form makes.
//
// GUI thread only, without locking, like the forms that set them.
class FormFonts
{
public:
    static std::optional<QFont> windowPaneFont();
    static std::optional<QFont> windowTextFont();
    static void set(const QFont &font);
    static void clear();
};

} // namespace orvella
