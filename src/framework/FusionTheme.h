#pragma once

#include <QPalette>

#include <memory>

class QStyle;

namespace orvella {

// A look for every window of the program: Qt's Fusion style, with the dark palette of our own (and
// the indicators and scroll bar handles drawn to read on it) or with the style's standard palette. Made and installed on the GUI thread.
//
// The two file-chooser switches belong to the theme and are kept for the file chooser to read;
// Fusion offers neither an extended file chooser nor remembered chooser settings of its own.
class FusionTheme
{
public:
    // Null when the Fusion style is not available.
    static std::unique_ptr<FusionTheme> createDark();
    static std::unique_ptr<FusionTheme> createPlain();
    ~FusionTheme();

    FusionTheme(const FusionTheme &) = delete;
    FusionTheme &operator=(const FusionTheme &) = delete;

    // Light text on dark grey, blue selection, greyed disabled colours.
    static QPalette darkPalette();

    bool isDark() const { return m_dark; }
    QPalette palette() const { return m_palette; }

    bool isExtendedFileChooserEnabled() const { return m_extendedFileChooserEnabled; }
    void setExtendedFileChooserEnabled(bool enabled) { m_extendedFileChooserEnabled = enabled; }
    bool isRememberFileChooserPreferences() const { return m_rememberFileChooserPreferences; }
    void setRememberFileChooserPreferences(bool remember) { m_rememberFileChooserPreferences = remember; }

    // Makes the style and palette the look of every window, present and future. False, with
    // nothing changed, when the process has no widget application or the theme was installed
    // before (the application then owns its style).
    bool install();

private:
    FusionTheme(std::unique_ptr<QStyle> style, const QPalette &palette, bool dark);

    std::unique_ptr<QStyle> m_style;
    QPalette m_palette;
    bool m_dark;
    bool m_extendedFileChooserEnabled = true;
    bool m_rememberFileChooserPreferences = true;
};

} // namespace orvella
