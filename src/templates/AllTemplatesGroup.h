#pragma once

#include "templates/TemplateGroup.h"

#include <QHash>
#include <QStringList>

namespace pugi {
class xml_node;
}

namespace orvella {

// "All Templates": every template of the library folder that this run may show, in path order,
// with a map from folder name to record. The photographer's own templates always show, a lab's
// only while that lab is the current one, and templates the lab has withdrawn never. Never
// written to a file.
//
// The withdrawn lists (template folder names and group file names) are read once per run from
// the lab's template information (the first lab-template-info element's remove-template and
// remove-group children); when that is missing nothing is withdrawn.
//
// Threads: as TemplateGroup; the withdrawn lists may be read from any thread.
class AllTemplatesGroup : public TemplateGroup
{
public:
    // Scans the library for the lab (null or empty: the photographer's own templates only).
    explicit AllTemplatesGroup(const QString &labId);

    // Rebuilds the list by a scan of the library folder, which is made when missing.
    void openTemplates();
    // Reads the record of a template folder and appends it, unless withdrawn or another lab's;
    // answers the record appended, or null.
    std::shared_ptr<DigitalTemplateThumb> add(const QString &templateFolder);
    std::shared_ptr<DigitalTemplateThumb> getDigitalTemplateThumb(const QString &folderName) const;
    // Out of the list and the map.
    void removeTemplate(const DigitalTemplateThumb &record);
    // Appends all, duplicates included; the map is left alone.
    void addAll(const TemplateList &records) override;
    // Out of the list only, so the map still answers a removed record until the next scan.
    void removeAll(const TemplateList &records) override;
    IoStatus save() override { return IoStatus::success(); }
    std::unique_ptr<pugi::xml_document> toXml() const override;
    QString toString() const override { return QStringLiteral("All Templates"); }
    const QString &getLabID() const { return m_labId; }
    // The folder the scan lists; null for none.
    const QString &getLibraryFolder() const { return m_library; }

    static QStringList getWithdrawnTemplates();
    static QStringList getWithdrawnGroupFiles();
    // Replaces the withdrawn lists with those of the first lab-template-info element at or below
    // the node; the lab's own lists are read before, so they never overwrite these later.
    static void readWithdrawnLists(const pugi::xml_node &templateInfo);

protected:
    // Scans that folder instead of the photographer's library; a null folder lists nothing.
    AllTemplatesGroup(const QString &labId, const QString &library);

private:
    QString m_labId;
    QString m_library;
    QHash<QString, std::shared_ptr<DigitalTemplateThumb>> m_byFolder;
};

} // namespace orvella
