#pragma once

#include "base/IoResult.h"

#include <QString>
#include <QVariant>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace pugi {
class xml_document;
}

namespace orvella {

class PrefsModel;

// The composite designers' own preferences, kept in System Preferences/TemplateDesignerPreferences.xml:
// three models (ruler, save, Photoshop) in page order, which is the order of the file and of the
// search by key. The designer class holds the one instance of the program; it loads the file
// when made, and a missing or damaged file is rewritten whole with the defaults.
//
// Threads: the lock guards the models, so designers off screen may read on their workers; a
// write of the file happens under it, so two writes never interleave.
class DesignerPreferences
{
public:
    DesignerPreferences();
    ~DesignerPreferences();
    DesignerPreferences(const DesignerPreferences &) = delete;
    DesignerPreferences &operator=(const DesignerPreferences &) = delete;

    // The value of the first model holding the key; null when none does.
    QVariant getPreference(const QString &key) const;
    // Sets the key of the model of that element name and writes the file at once; an unknown
    // model name is logged and changes nothing.
    void setPreference(const QString &modelName, const QString &key, const QVariant &value);
    // The same without writing: the preferences dialog's edits, which save() or loadPrefs() end.
    void editPreference(const QString &modelName, const QString &key, const QVariant &value);
    // Whether any model changed since it was last loaded or saved.
    bool changesMade() const;

    // Reads the file; on any failure every model takes its defaults and the file is rewritten.
    void loadPrefs();
    // Writes every model to the file; a failure is logged and answered, the values stay.
    IoStatus save();
    std::unique_ptr<pugi::xml_document> toXML() const;
    static QString getDesignerPrefsFile();

    // Pixels per inch of layered Photoshop files ("DefaultDPI").
    int getDefaultDPI() const;
    // "limit-bounds": moved layers stay inside the canvas.
    bool isLimitBounds() const;
    void setLimitBounds(bool limit);
    // "SnapToGridDefaultValue": the snap grid in pixels; 0 snaps to nothing.
    int getSnapToGridDefaultValue() const;
    void setSnapToGridDefaultValue(int pixels);
    // Whether a lab user is logged in through the preferences; false until one logs in.
    bool isLabLoggedIn() const { return m_labLoggedIn; }
    void setLabLoggedIn(bool loggedIn) { m_labLoggedIn = loggedIn; }

private:
    PrefsModel *model(const QString &name) const;
    // Under the lock: the key stored in its model; false, logged, for an unknown model name.
    bool store(const QString &modelName, const QString &key, const QVariant &value);
    // The file's values, or nothing read: false when the file, its root or a model's element
    // is missing or it is no XML.
    bool readFile();
    IoStatus write();

    mutable std::mutex m_lock;
    std::array<std::unique_ptr<PrefsModel>, 3> m_models; // guarded by m_lock
    std::atomic<bool> m_labLoggedIn{false};
};

} // namespace orvella
