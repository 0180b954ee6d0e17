#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvella {

// The file-type filter of file choosers: accepts every folder and the files with one of its
// extensions, and describes itself for the chooser's type list.
//
// Not thread-safe: one thread at a time uses a filter.
class ExampleFileFilter
{
public:
    ExampleFileFilter() = default;
    explicit ExampleFileFilter(const QString &extension);
    ExampleFileFilter(const QString &extension, const QString &description);
    explicit ExampleFileFilter(const QStringList &extensions);
    ExampleFileFilter(const QStringList &extensions, const QString &description);

    // The extension is given without its dot; case does not matter.
    void addExtension(const QString &extension);
    // Null for none.
    void setDescription(const QString &description);
    // Whether the extensions follow the description; true unless turned off.
    void setExtensionListInDescription(bool shown);

    // True for every existing folder and for any path whose name has one of the extensions;
    // false for null.
    bool accept(const QString &path) const;

    // The lower-cased text after the name's last "."; null when the name has no dot or the dot
    // is its first or last character.
    static QString getExtension(const QString &path);

    // The description, with the extensions in the order they were added in parentheses after it,
    // as "Pictures (.jpg, .png)".
    QString getDescription() const;

private:
    QStringList m_extensions; // lower-cased, unique, in the order they were added
    QString m_description;
    bool m_extensionListInDescription = true;
    mutable std::optional<QString> m_fullDescription; // built on request, forgotten on change
};

} // namespace orvella
