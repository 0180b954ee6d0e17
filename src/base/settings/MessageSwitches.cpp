/*
 * Keeps the on/off switches for messages and warnings as text in the shared SystemPreferences
 * store. A getter supplies the default for its key, and the matching setter puts the new text
 * under that key. Most setters change just the store and leave writing the file to a later save;
 * the no-rotate and shadow warnings save at once. With nothing stored, every message is shown.
 */
#include "base/settings/MessageSwitches.h"

#include "base/PlainText.h"
#include "base/settings/PreferenceKeys.h"
#include "base/settings/SystemPreferences.h"

namespace orvella {

bool MessageSwitches::getShowImportCompleteMessage()
{
    return SystemPreferences::getBoolean(PreferenceKey::ShowImportCompleteMessage, true);
}

void MessageSwitches::setShowImportCompleteMessage(bool show)
{
    // The new choice is held in the store until something calls saveSystemPreferences; getters see
    // it before then.
    SystemPreferences::putText(PreferenceKey::ShowImportCompleteMessage, booleanText(show));
}

bool MessageSwitches::getShowBWOrderingWarning()
{
    return SystemPreferences::getBoolean(PreferenceKey::ShowBwOrderingWarning, true);
}

void MessageSwitches::setShowBWOrderingWarning(bool show)
{
    SystemPreferences::putText(PreferenceKey::ShowBwOrderingWarning, booleanText(show));
}

bool MessageSwitches::getShowNoRotateWarning()
{
    return SystemPreferences::getBoolean(PreferenceKey::ShowNoRotateWarning, true);
}

void MessageSwitches::setShowNoRotateWarning(bool show)
{
    SystemPreferences::putText(PreferenceKey::ShowNoRotateWarning, booleanText(show));
    // Must follow putText, since a save made first would write the old choice. Saving here keeps
    // the choice even if no later save happens.
    SystemPreferences::saveSystemPreferences();
}

bool MessageSwitches::getShowShadowWarning()
{
    return SystemPreferences::getBoolean(PreferenceKey::ShowShadowWarning, true);
}

void MessageSwitches::setShowShadowWarning(bool show)
{
    SystemPreferences::putText(PreferenceKey::ShowShadowWarning, booleanText(show));
    // Saved at once, as for the no-rotate warning, and again only after the new text is in the
    // store.
    SystemPreferences::saveSystemPreferences();
}

bool MessageSwitches::getShowClientOnlyWarning()
{
    return SystemPreferences::getBoolean(PreferenceKey::ShowClientOnlyWarningMessage, true);
}

void MessageSwitches::setShowClientOnlyWarning(bool show)
{
    SystemPreferences::putText(PreferenceKey::ShowClientOnlyWarningMessage, booleanText(show));
}

bool MessageSwitches::getShowClientOnlyInvertMessage()
{
    return SystemPreferences::getBoolean(PreferenceKey::ShowClientOnlyInvertMessage, true);
}

void MessageSwitches::setShowClientOnlyInvertMessage(bool show)
{
    SystemPreferences::putText(PreferenceKey::ShowClientOnlyInvertMessage, booleanText(show));
}

bool MessageSwitches::getShowNewLabProductSaveMessage()
{
    return SystemPreferences::getBoolean(PreferenceKey::ShowNewLabProductSaveMessage, true);
}

void MessageSwitches::setShowNewLabProductSaveMessage(bool show)
{
    SystemPreferences::putText(PreferenceKey::ShowNewLabProductSaveMessage, booleanText(show));
}

bool MessageSwitches::getShowNewLabProductOrderMessage()
{
    return SystemPreferences::getBoolean(PreferenceKey::ShowNewLabProductOrderMessage, true);
}

void MessageSwitches::setShowNewLabProductOrderMessage(bool show)
{
    SystemPreferences::putText(PreferenceKey::ShowNewLabProductOrderMessage, booleanText(show));
}

bool MessageSwitches::getShowCompositeGeneratorInaccurateMessage()
{
    return SystemPreferences::getBoolean(PreferenceKey::ShowCompositeGeneratorInaccurateMessage, true);
}

void MessageSwitches::setShowCompositeGeneratorInaccurateMessage(bool show)
{
    SystemPreferences::putText(PreferenceKey::ShowCompositeGeneratorInaccurateMessage, booleanText(show));
}

// The sense is the reverse of the other switches: true suppresses the reminder. That is why the
// default is false where the others use true; both defaults let the message appear.
bool MessageSwitches::getNoNewAlbumReminder()
{
    return SystemPreferences::getBoolean(PreferenceKey::NoNewAlbumReminder, false);
}

void MessageSwitches::setNoNewAlbumReminder(bool suppress)
{
    // Stored without inverting, so passing true turns the reminder off.
    SystemPreferences::putText(PreferenceKey::NoNewAlbumReminder, booleanText(suppress));
}

} // namespace orvella
