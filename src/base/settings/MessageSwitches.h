#pragma once

namespace orvella {

// Message switches: true while the message is still shown (the album reminder: while false).
//
// Each accessor loads the settings store (SystemPreferences) first. Getters give the key's default
// when it is absent and when a number does not parse; no setter writes the file unless marked
// "Saves". Kept apart from the store so that a new setting recompiles only the files of its area.
class MessageSwitches
{
public:
    MessageSwitches() = delete;

    static bool getShowImportCompleteMessage();
    static void setShowImportCompleteMessage(bool show);
    static bool getShowBWOrderingWarning();
    static void setShowBWOrderingWarning(bool show);
    static bool getShowNoRotateWarning();
    // Saves.
    static void setShowNoRotateWarning(bool show);
    static bool getShowShadowWarning();
    // Saves.
    static void setShowShadowWarning(bool show);
    static bool getShowClientOnlyWarning();
    static void setShowClientOnlyWarning(bool show);
    static bool getShowClientOnlyInvertMessage();
    static void setShowClientOnlyInvertMessage(bool show);
    static bool getShowNewLabProductSaveMessage();
    static void setShowNewLabProductSaveMessage(bool show);
    static bool getShowNewLabProductOrderMessage();
    static void setShowNewLabProductOrderMessage(bool show);
    static bool getShowCompositeGeneratorInaccurateMessage();
    static void setShowCompositeGeneratorInaccurateMessage(bool show);
    static bool getNoNewAlbumReminder();
    static void setNoNewAlbumReminder(bool suppress);
};

} // namespace orvella
