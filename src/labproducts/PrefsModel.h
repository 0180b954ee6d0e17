#pragma once

#include <QString>
#include <QVariant>

#include <map>

namespace pugi {
class xml_node;
}

namespace orvella {

// One page of the designer's preferences: its values and defaults by key, each a bool, an int or a
// double (the type of the key's default), kept in ascending order of the keys' character codes,
// the order the file holds them in. A key's default stands in for a value that the file lacks,
// repeats, leaves empty or cannot be read. Not thread-safe: DesignerPreferences guards its models.
class PrefsModel
{
public:
    virtual ~PrefsModel();

    // The model's element in the file ("RulerPrefs", ...).
    virtual QString getElementName() const = 0;

    // The value of the key; a null QVariant when the key has none.
    QVariant getPreference(const QString &key) const;
    bool containsPreference(const QString &key) const;
    // A value that differs from the one it replaces sets the modified flag.
    void setPreference(const QString &key, const QVariant &value);
    void setDefault(const QString &key, const QVariant &value);
    // Every default becomes the value of its key; other keys and the modified flag stay.
    void restoreDefaults();
    // Reads every key from the model's element, the first of its name anywhere below root, and
    // clears the modified flag. False when there is no such element: then no key was read.
    bool load(const pugi::xml_node &root);
    // Appends the model's element, one child per value in key order, and clears the modified flag.
    void save(pugi::xml_node parent);
    // The value of one key from below the model's element: the text of the single element of
    // that name, read as the key's default's type; the default when it is missing, repeated,
    // empty or not a number. store puts the value into the values.
    QVariant loadElement(const pugi::xml_node &element, const QString &key, bool store = false);

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

protected:
    // Fills the defaults; each subclass's constructor calls its own.
    virtual void setupDefaults() = 0;
    // Reads the model's keys from the first element of its name below root; false without one.
    virtual bool handleLoad(const pugi::xml_node &root) = 0;
    // The subclasses' handleLoad: the keys read and stored in the given order.
    bool loadKeys(const pugi::xml_node &root, std::initializer_list<const char *> keys);

private:
    std::map<QString, QVariant> m_values;
    std::map<QString, QVariant> m_defaults;
    bool m_modified = false;
};

} // namespace orvella
