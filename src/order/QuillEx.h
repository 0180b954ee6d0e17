#pragma once

#include "base/IoResult.h"

#include <QMap>
#include <QString>

#include <memory>

namespace pugi {
class xml_document;
}

namespace orvella {

class ImageSize;

// The settings of the outside studio program Quill Ex, kept in QuillExPreferences.xml beside
// Preferences.xml: its install folder (quill-ex-path), into which every lab order's Quill Ex file
// is written, and for each of the lab's print-size ids the program's own product id. A static
// store: the file is read once, at the first call, and written whole by saveQuillExPreferences.
//
// Threads: used from the GUI thread (the Preferences page) and from the order-file builder's
// worker. Every operation takes the class-wide lock, reading included, so a reader never sees a
// table being loaded.
class QuillEx
{
public:
    QuillEx() = delete;

    static constexpr char FILE_NAME[] = "QuillExPreferences.xml";
    static constexpr char PATH_KEY[] = "quill-ex-path";

    // Loads the file once. True at once when already loaded; false when the file is missing or
    // cannot be read (the tables stay as far as they were read, and the file is not looked for
    // again until reloadPreferences).
    static bool loadPrefs();
    // Null when no folder is stored.
    static QString getQuillExPath();
    static void setQuillExPath(const QString &folder);
    // Null when the print-size id has no Quill Ex id.
    static QString getQuillExID(const QString &printSizeId);
    // The Quill Ex id of a print size or package (by its id); the empty text when none.
    static QString getQuillExID(const ImageSize &size);
    // Replaces the size's entry; not saved.
    static void setQuillExID(const QString &printSizeId, const QString &quillExId);
    static QString getQuillExPreferencesFile();

    // The quill-ex-prefs document: the folder as an absolute path (empty when none), then one
    // product per size entry.
    static std::unique_ptr<pugi::xml_document> toXml();
    // Writes the document over the file; the failure goes to the caller.
    static IoStatus saveQuillExPreferences();
    // Forgets the settings table and reads the file again; the size table keeps its entries
    // unless the file holds the same product id.
    static void reloadPreferences();
    // Forgets both tables and reads the file again, so edits that never reached the file are
    // gone, size ids included: what the Preferences dialog's Cancel needs.
    static void reloadAllPreferences();

    // For the test kit: both tables forgotten, as at program start.
    static void resetForTests();

private:
    static void putInPrefs(const pugi::xml_document &document, const QString &key);
    static void loadSizes(const pugi::xml_document &document);
    static bool loadPrefsLocked();
    static std::unique_ptr<pugi::xml_document> toXmlLocked();
};

} // namespace orvella
