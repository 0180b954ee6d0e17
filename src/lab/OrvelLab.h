#pragma once

#include "base/IoResult.h"
#include "lab/LabCatalogueReader.h"
#include "lab/ProductGroup.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace orvella {

class CropSet;
class DisplayableService;
class ImageData;
class ImageProject;
class ImageSize;
class Order;
class Package;
class Service;
class ServiceDisplay;

// One photo lab's catalogue: who the lab is, the print sizes it makes, the services it offers,
// its product groups, order limits and the switches that change the order screens and the upload.
// Read once from a catalogue document; afterwards only the size maps and the photographer's
// preferences change, in memory.
//
// Records are made by the lab list below and shared for the run. They are not locked: they are
// built on the loading thread and then only read from the GUI thread and the order and upload
// workers; the size list changes on the GUI thread only.
class OrvelLab
{
public:
    // A lab known by id and name only, with an empty catalogue. LabCatalogueReader reads a
    // catalogue document into a new record.
    OrvelLab(const QString &labId, const QString &labName);

    OrvelLab(const OrvelLab &) = delete;
    OrvelLab &operator=(const OrvelLab &) = delete;

    // Null when the catalogue gives none.
    const QString &getLabID() const { return m_labId; }
    const QString &getLabName() const { return m_labName; }
    QString toString() const { return m_labName; }

    int getMaxImagesPerOrder() const { return m_maxImagesPerOrder; }
    // In bytes.
    qint64 getMaxUploadSize() const { return m_maxUploadSize; }
    bool getAllowDropShipping() const { return m_allowDropShipping; }
    bool getRestrictToSingleRotation() const { return m_restrictToSingleRotation; }
    bool getShowOrderIDField() const { return m_showOrderIDField; }
    bool getShowImageNotes() const { return m_showImageNotes; }
    bool getAllowPrintLevelServices() const { return m_allowPrintLevelServices; }
    // Null when the catalogue gives none.
    const QString &getBlackAndWhiteID() const { return m_blackAndWhiteId; }
    const QString &getSepiaID() const { return m_sepiaId; }
    bool getBwAndSepOnCropLevel() const { return m_bwAndSepOnCropLevel; }
    bool getShowTemplateDesigner() const { return m_showTemplateDesigner; }
    bool getShowOrderServicesInternal() const { return m_showOrderServicesInternal; }
    bool getRequireAccountNumber() const { return m_requireAccountNumber; }
    bool getRequireAccountPassword() const { return m_requireAccountPassword; }
    bool getRequireLabAuthorizedAccountLogin() const { return m_requireLabAuthorizedAccountLogin; }
    bool getIncludeAlbumPreviewInOrder() const { return m_includeAlbumPreviewInOrder; }
    int getUploadOrderClientPort() const { return m_uploadOrderClientPort; }
    // Labs "5" and "16" always ask for an upload login.
    bool getRequreUploadLogin() const;

    // Every print size in catalogue order. The sizes are shared with price lists, packages and
    // orders, which never change them.
    const std::vector<std::shared_ptr<ImageSize>> &getAvailableSizes() const { return m_allSizes; }
    const std::vector<std::shared_ptr<ImageSize>> &getStandardPrintSizesList() const
    {
        return m_standardSizes;
    }
    // By display id; null when the lab has no such size.
    std::shared_ptr<ImageSize> getImageSize(const QString &id) const;
    // The first size of exactly that width and height; null when none.
    std::shared_ptr<ImageSize> getImageSize(double width, double height) const;
    std::shared_ptr<ImageSize> getImageSizeFromZeroPrecisionName(const QString &name) const;
    // The last package equal to the given one is replaced in place; otherwise it is appended.
    void addPackageToSizeList(const std::shared_ptr<Package> &package);
    // Removes every package from the size list; the plain sizes keep their order.
    void clearPackages();
    // Rebuilds both size maps from the size list; the project is passed on to ImageSize::getID.
    void resetAvailableSizesIDMap(const ImageProject *project);

    // The services in catalogue order. An id the catalogue gives twice finds the later service.
    const std::vector<std::shared_ptr<const Service>> &getLabImageServicesList() const
    {
        return m_imageServices;
    }
    const std::vector<std::shared_ptr<const Service>> &getLabOrderServicesList() const
    {
        return m_orderServices;
    }
    // Null when the lab has no service of that id.
    std::shared_ptr<const Service> getLabImageService(const QString &id) const;
    std::shared_ptr<const Service> getLabOrderService(const QString &id) const;
    // The first order service that is a paper type and initially selected; null when none.
    std::shared_ptr<const Service> getDefualtPaperType() const;
    // "Show All Products" first, unless a catalogue read earlier in the run or this one has an
    // exclusive group, then the catalogue's groups in reverse document order. Empty when the
    // catalogue has no product-groups element.
    const std::vector<ProductGroup> &getLabProductGroups() const { return m_productGroups; }

    // Every order service as the order screens offer it, in order-service order, each with a
    // size for every print size it does not exclude and linked with the services it excludes.
    // The display (may be null) and the order are passed through; not owned.
    std::vector<std::shared_ptr<DisplayableService>> getDisplayableOrderServices(ServiceDisplay *display,
                                                                                 Order *order) const;

    // Switch a service on or off for the prints of that crop mask in the given sizes and save the
    // order; orderBW and orderSepia switch the lab's black-and-white or sepia service, first
    // switching off the services it excludes. OrderServiceSwitch holds the rules.
    void orderService(const ImageData &image,
                      const CropSet &crop,
                      const std::vector<std::shared_ptr<ImageSize>> &sizes,
                      Order &order,
                      bool on,
                      const QString &serviceId) const;
    void orderBW(const ImageData &image,
                 const CropSet &crop,
                 const std::vector<std::shared_ptr<ImageSize>> &sizes,
                 Order &order,
                 bool on) const;
    void orderSepia(const ImageData &image,
                    const CropSet &crop,
                    const std::vector<std::shared_ptr<ImageSize>> &sizes,
                    Order &order,
                    bool on) const;

    // The highest button-group (unselectable button-group) number of the services; 0 when none.
    int getLabImageServicesButtonGroups() const;
    int getLabImageServicesUnselectableButtonGroups() const;
    int getLabOrderServicesButtonGroups() const;

    // The "Services" dialog of the order screens for one image and its crop mask in the order,
    // modal over the owner (null: the main window), as registered with LabServicesManager;
    // without one nothing opens. GUI thread; from another thread the dialog is handed to it and
    // the call waits until it is closed.
    using ServicesManager = std::function<void(OrvelLab &lab,
                                               QWidget *owner,
                                               const std::shared_ptr<ImageData> &image,
                                               const std::shared_ptr<CropSet> &crop,
                                               Order *order)>;
    void showServicesManager(QWidget *owner,
                             const std::shared_ptr<ImageData> &image,
                             const std::shared_ptr<CropSet> &crop,
                             Order *order);

    // A services text (ids joined by "--") as its ids, and back.
    static QStringList getCurrentServices(const QString &services);
    static QString tokenizeServices(const QStringList &services);

    // By name as case-sensitive text, a null name ordering as the empty text.
    int compareTo(const OrvelLab &other) const;

    // The photographer's account at this lab and the order management tool's settings, read
    // from the preferences file of the installation's own lab at the first access of the run
    // (PhotographerLabPrefs holds the rules and the thread contract). The texts are empty when
    // there are none or the file cannot be read.
    QString getPhotographerLabUserID();
    QString getPhotographerLabPW();
    QString getDefaultPriceListID();
    // True exactly when the stored value equals "true" ignoring case.
    bool getRememberLogin();
    // Change the values in memory; savePhotographerLabPrefs writes them.
    void setPhotographerLabUserID(const QString &userId);
    void setPhotographerLabPW(const QString &password);
    void setDefaultPriceListID(const QString &priceListId);
    void setRememberLogin(bool remember);
    // True when the values were read earlier this run or the file was read now.
    bool loadPhotographerLabPrefs();
    // True when the file was written.
    bool savePhotographerLabPrefs();

    double getSubTotalThreshHold() const { return m_subTotalThreshold; }
    void setSubTotalThreshHold(double threshold) { m_subTotalThreshold = threshold; }
    bool isAutoImport() const { return m_autoImport; }
    void setAutoImport(bool on) { m_autoImport = on; }
    bool isAutoUpload() const { return m_autoUpload; }
    void setAutoUpload(bool on) { m_autoUpload = on; }
    bool isAutoView() const { return m_autoView; }
    void setAutoView(bool on) { m_autoView = on; }
    // The lab list: one program-wide table of the catalogues in the standard catalogue folder.
    // Lookups and insertions are atomic; a reload replaces the table at the start of its scan,
    // so a lookup during a reload may see the new, still incomplete table. Loads run on the
    // caller's thread.
    using LabTable = QHash<QString, std::shared_ptr<OrvelLab>>;
    static LabTable loadLabList();
    static LabTable getAllLabsMap();
    // Null when no catalogue has that id.
    static std::shared_ptr<OrvelLab> getLabInfo(const QString &labId);
    // In table order; empty before the first load (it does not load).
    static QList<std::shared_ptr<OrvelLab>> getLabList();
    // Read as loadLabList, without becoming the program-wide table.
    static LabTable getUnloadedLabs();
    static void resetAvailableLabs();

    // The installation's own catalogue: the resource lab.xml, else the lab.xml entry of lab.zip
    // in the installation folder. Fails with "There was an error opening the lab information: "
    // and the cause when the installation has none.
    static IoResult<std::shared_ptr<OrvelLab>> loadLab();
    // The installation's own catalogue document. With an empty lab.zip, the document of the
    // listed lab of that id, read again from its source; failure when there is none.
    static IoResult<std::shared_ptr<pugi::xml_document>> getXMLDoc(const QString &labId);
    static IoResult<std::shared_ptr<pugi::xml_document>> getLabTemplateInfoDoc();

private:
    friend class LabCatalogueReader;
    // The preference table belongs to its reader.
    friend class PhotographerLabPrefs;

    QString m_labId;
    QString m_labName;
    int m_maxImagesPerOrder = 99999;
    qint64 m_maxUploadSize = 1999999999;
    bool m_allowDropShipping = false;
    bool m_restrictToSingleRotation = false;
    bool m_showOrderIDField = false;
    bool m_showImageNotes = false;
    bool m_allowPrintLevelServices = true;
    QString m_blackAndWhiteId;
    QString m_sepiaId;
    bool m_bwAndSepOnCropLevel = true;
    bool m_showTemplateDesigner = true;
    bool m_showOrderServicesInternal = false;
    bool m_requireAccountNumber = false;
    bool m_requireAccountPassword = false;
    bool m_requireLabAuthorizedAccountLogin = false;
    bool m_includeAlbumPreviewInOrder = false;
    int m_uploadOrderClientPort = -1;

    std::vector<std::shared_ptr<ImageSize>> m_allSizes;
    std::vector<std::shared_ptr<ImageSize>> m_standardSizes;
    QHash<QString, std::shared_ptr<ImageSize>> m_sizesById;
    QHash<QString, std::shared_ptr<ImageSize>> m_sizesByZeroPrecisionName;

    std::vector<std::shared_ptr<const Service>> m_imageServices;
    std::vector<std::shared_ptr<const Service>> m_orderServices;
    QHash<QString, std::shared_ptr<const Service>> m_imageServicesById;
    QHash<QString, std::shared_ptr<const Service>> m_orderServicesById;
    std::vector<ProductGroup> m_productGroups;

    LabCatalogueReader::Source m_source;
    std::optional<QMap<QString, QString>> m_photographerPrefs;
    double m_subTotalThreshold = 0;
    bool m_autoImport = false;
    bool m_autoUpload = false;
    bool m_autoView = false;
};

// Makes the lab (or none) the program's current lab, with its id and name for the settings store.
void makeLabCurrent(std::shared_ptr<OrvelLab> lab);

} // namespace orvella
