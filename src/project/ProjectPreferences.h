#pragma once

#include "project/AlbumReview.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <mutex>

namespace pugi {
class xml_document;
}

namespace orvella {

class ImageProject;

// The project's own settings in ProjectPreferences.xml in its folder: the New Project values, the
// price list, the last composite choices and the album designs published for review. Loaded when
// made; a setter changes the value in memory only, and savePreferences writes the whole file.
//
// Threads: every operation takes the object's lock, so the project's save thread may write the
// file while the GUI thread reads and sets values; savePreferences holds it while it builds and
// writes the document.
class ProjectPreferences
{
public:
    static constexpr char FILE_NAME[] = "ProjectPreferences.xml";

    // Remembers the project (not owned; it outlives its preferences) and loads the file.
    explicit ProjectPreferences(const ImageProject *project);

    // Empties the values and reviews, then reads the file when it is there. A file that does not
    // parse leaves the defaults, with a console line.
    void loadPrefs();
    void reloadPreferences();
    // Writes the file, the owner's alone (it holds the customer's phone number); false, with a
    // console line, when that failed (the values stay).
    bool savePreferences();
    std::unique_ptr<pugi::xml_document> toXml() const;
    QString getPreferencesFile() const;

    // Absent values answer "0" for the sequence and "" for the others.
    QString getCompositeSequence() const;
    void setCompositeSequence(const QString &value);
    QString getUserCompositeName() const;
    void setUserCompositeName(const QString &value);
    QString getCompositeLastUsedHeight() const;
    void setCompositeLastUsedHeight(const QString &value);
    QString getCompositeLastUsedWidth() const;
    void setCompositeLastUsedWidth(const QString &value);
    QString getCustomerPhoneNumber() const;
    void setCustomerPhoneNumber(const QString &value);
    QString getPriceListID() const;
    void setPriceListID(const QString &value);
    QString getJobType() const;
    void setJobType(const QString &value);

    // Appended as given, unchecked.
    void
    addAlbumReview(const QString &localAlbumName, const QString &remoteAlbumId, const QString &albumType);
    // In file order, then in the order added.
    QList<AlbumReview> getAlbumReviews() const;
    // Drops, in memory only, the first review with these three values; false when there is none.
    bool removeAlbumReview(const AlbumReview &review);

private:
    QString value(const QString &key, const QString &fallback) const;
    void setValue(const QString &key, const QString &text);
    std::unique_ptr<pugi::xml_document> buildDocumentLocked() const;

    const ImageProject *m_project; // not owned
    mutable std::mutex m_mutex;
    QMap<QString, QString> m_values;
    QList<AlbumReview> m_albumReviews;
};

} // namespace orvella
