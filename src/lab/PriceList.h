#pragma once

#include "base/IoResult.h"

#include <QString>

#include <memory>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace orvella {

class ImageProject;
class ImageSize;
class OrvelLab;
class Package;

// The photographer's own retail prices for the print sizes and packages of one lab, with whether
// each is offered. Lists live as ".pl" files in the price-list folder and are cached per lab once
// read. The entries are the list's own copies, except the packages a read list takes over from
// the current project, which it shares with the project. The cache and every list are used from
// the GUI thread, and from the package set-up's save task while an application-modal wait dialog
// keeps input from the program; they are not locked.
class PriceList
{
public:
    // The failure of reading a list that another lab's catalogue made.
    static const QString &INCORRECT_LAB_MESSAGE();

    // A new list with version "1.2" and as id the current time in milliseconds (or the next
    // larger number whose file is free, so two lists made in one millisecond never share a file),
    // saved at once.
    using Sizes = std::vector<std::shared_ptr<ImageSize>>;

    PriceList(const QString &name, std::shared_ptr<OrvelLab> lab, Sizes sizes);

    // The list of that lab held by the document; fails with INCORRECT_LAB_MESSAGE when the
    // document names another lab. An entry the lab has no plain size for is a package, kept
    // while the current project has a package of that id; the current project's packages the
    // list lacks are appended. The list is saved again once read.
    static IoResult<std::shared_ptr<PriceList>> fromDocument(const pugi::xml_document &document,
                                                             std::shared_ptr<OrvelLab> lab);

    // A new list of price-list copies of the sizes that are no packages (the project passed on
    // to their ids), then copies of the current project's packages, all at price 0 and the
    // packages visible; saved and put into the lab's cache beside the lab's lists on file.
    // Without a current project the list has no packages.
    static std::shared_ptr<PriceList> createPriceList(const Sizes &sizes,
                                                      std::shared_ptr<OrvelLab> lab,
                                                      const ImageProject *project,
                                                      const QString &name);
    static std::shared_ptr<PriceList>
    createPriceList(const Sizes &sizes, std::shared_ptr<OrvelLab> lab, const ImageProject *project);
    // "Default Price List", else that text followed by the first number whose file is free.
    static QString getDefaultPriceListName();

    // Reads the lab's lists at the first call; files of other labs and unreadable files are skipped.
    static void loadPriceLists(const std::shared_ptr<OrvelLab> &lab);
    static void reloadPriceLists(const std::shared_ptr<OrvelLab> &lab);
    static std::shared_ptr<PriceList> getPriceList(const std::shared_ptr<OrvelLab> &lab,
                                                   const QString &listId);
    // Any one list of the lab; none when it has no list.
    static std::shared_ptr<PriceList> getPriceList(const std::shared_ptr<OrvelLab> &lab);
    static bool hasPriceLists(const std::shared_ptr<OrvelLab> &lab);
    // Every list of the lab, read first when the cache has none, by id: the order they were made in.
    static std::vector<std::shared_ptr<PriceList>> getPriceLists(const std::shared_ptr<OrvelLab> &lab);

    // Created when missing.
    static QString getListDirectory();

    const QString &getListID() const { return m_listId; }
    const QString &getListName() const { return m_listName; }
    void setListName(const QString &name) { m_listName = name; }
    const QString &getPriceListVersionText() const { return m_version; }
    // 0 when the version text is no number.
    double getPriceListVersion() const;
    void setPriceListVersion(const QString &version) { m_version = version; }
    const std::shared_ptr<OrvelLab> &getLab() const { return m_lab; }
    const Sizes &getSizes() const { return m_sizes; }

    // The name for lists below version 1.2, the id otherwise, with ".pl" appended; null when
    // that name could leave the folder.
    QString getListFile() const;

    void addSize(const std::shared_ptr<ImageSize> &size) { m_sizes.push_back(size); }
    bool addSize(const std::shared_ptr<ImageSize> &size, bool save);
    bool addSize(const Sizes &sizes);
    // Removes the entry equal to the size.
    bool removeSize(const ImageSize &size, bool save);

    // The visible entries in list order, each size once; packages only when asked.
    Sizes getAvailableSizesList(bool includePackages) const;
    // Each size takes the place of its equal entry or is appended; then the list is saved.
    bool setAvailableSizesList(const Sizes &sizes);

    // False, with a console line, when the list's file name is unsafe or the write fails.
    bool saveList() const;
    bool deletePriceList();

    std::unique_ptr<pugi::xml_document> toXml() const;

private:
    PriceList(std::shared_ptr<OrvelLab> lab);

    IoStatus parseDoc(const pugi::xml_document &document);
    IoStatus readEntry(const pugi::xml_node &element);
    void addIfAbsent(const std::shared_ptr<ImageSize> &size);

    QString m_listId;
    QString m_listName;
    QString m_version;
    std::shared_ptr<OrvelLab> m_lab;
    Sizes m_sizes;
};

} // namespace orvella
