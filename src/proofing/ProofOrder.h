#pragma once

#include "base/IoResult.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace pugi {
class xml_document;
}

namespace orvella {

class ImageGroup;
class ImageProject;

class ProofOrder;

// Stores "true" or "false" under the key.
void setProofOrderFlag(ProofOrder &order, const QString &key, bool on);

// One loose proof order of a project: a flat table of texts under fixed keys, stored as
// <id>.xml (root tarrows-proofing, one element per key in table order, then ordered-images) in
// the project's proof-orders folder, and the values that live only while the ordering wizard runs
// (the chosen group, the number of proof sets, the catalogue's service ids).
//
// A plain record of the GUI thread; the order builder reads it on its own thread while the wizard
// waits and changes nothing.
class ProofOrder
{
public:
    static constexpr char ROOT[] = "tarrows-proofing";

    // A new order named as typed, its id the current time in milliseconds (a later one when a
    // file of that id exists already); not written yet.
    ProofOrder(const QString &folder, const QString &orderName);
    // The order of the file, in its folder; the failure when it cannot be read or parsed.
    static IoResult<std::shared_ptr<ProofOrder>> load(const QString &file);

    // The whole file, replacing an earlier one; the folder is made when missing. It names the
    // drop-ship customer and their address, so it is the owner's alone, an earlier file open to
    // others included.
    IoStatus save() const;
    std::unique_ptr<pugi::xml_document> toXml() const;
    const QString &getId() const { return m_id; }

    const QMap<QString, QString> &getOrderValues() const { return m_values; }
    // The stored text, or the value read when the key is absent (null for the keys without one).
    QString value(const QString &key) const;
    void setValue(const QString &key, const QString &value) { m_values.insert(key, value); }
    // True exactly when the stored text is "true", ignoring case.
    bool flag(const QString &key) const;

    QString getOrderName() const { return value(QStringLiteral("order-name")); }
    bool isProofBookOrder() const { return flag(QStringLiteral("proof-book-order")); }
    void setAsProofBook(bool proofBook)
    {
        setProofOrderFlag(*this, QStringLiteral("proof-book-order"), proofBook);
    }
    QString getOrderSize() const { return value(QStringLiteral("order-size")); }
    void setOrderSize(const QString &size) { setValue(QStringLiteral("order-size"), size); }
    QString getOrderSizeId() const { return value(QStringLiteral("order-size-id")); }
    void setOrderSizeId(const QString &id) { setValue(QStringLiteral("order-size-id"), id); }
    QString getProofBookSheetSize() const { return value(QStringLiteral("portPageSize")); }
    void setProofBookSheetSize(const QString &size) { setValue(QStringLiteral("portPageSize"), size); }
    bool getDropShip() const { return flag(QStringLiteral("drop-ship")); }
    void setDropShip(bool on) { setProofOrderFlag(*this, QStringLiteral("drop-ship"), on); }
    QString getProofBookImagesPerPage() const { return value(QStringLiteral("portImagesPerPage")); }
    QString getPoofBookBackgroundColor() const { return value(QStringLiteral("portBackgroundColor")); }
    QString getPoofBookBackgroundImage() const { return value(QStringLiteral("background-image")); }
    QString getPoofBookCoverImage() const { return value(QStringLiteral("cover-image")); }
    QString getPoofBookAlbumOptions() const { return value(QStringLiteral("album-options")); }
    bool getProofBookInsertFileNames() const { return flag(QStringLiteral("portPrintFilenames")); }
    bool getPrintBorderAroundImages() const { return flag(QStringLiteral("portImageBorder")); }
    QString getPoofBookEventType() const { return value(QStringLiteral("portType")); }
    QString getEventMonth() const { return value(QStringLiteral("event-month")); }
    QString getEventDay() const { return value(QStringLiteral("event-day")); }
    QString getEventYear() const { return value(QStringLiteral("event-year")); }
    bool getInsertStudioLogo() const { return flag(QStringLiteral("InsertStudioLogo")); }
    bool getInsertProofFileName() const { return flag(QStringLiteral("InsertFileName")); }
    bool getUseWatermark() const { return flag(QStringLiteral("InsertWaterMark")); }
    bool getUseLustreCoating() const { return flag(QStringLiteral("LustreCoating")); }
    bool getUseSmallPrintTexture() const { return flag(QStringLiteral("SmallPrintTexture")); }
    QString getDSName() const { return value(QStringLiteral("dsCustomerName")); }
    QString getDSAddress1() const { return value(QStringLiteral("dsAdress1")); }
    QString getDSAddress2() const { return value(QStringLiteral("dsAddress2")); }
    QString getDSCity() const { return value(QStringLiteral("dsCity")); }
    QString getDSState() const { return value(QStringLiteral("dsState")); }
    void setDSState(const QString &state) { setValue(QStringLiteral("dsState"), state); }
    QString getDSZip() const { return value(QStringLiteral("dsZip")); }
    bool getSkipColorCorrection() const { return flag(QStringLiteral("skip-color-correction")); }
    void setSkipColorCorrection(bool on)
    {
        setProofOrderFlag(*this, QStringLiteral("skip-color-correction"), on);
    }
    QString getDigitalFrameType() const { return value(QStringLiteral("DigitalFrameType")); }
    bool getCropImages() const { return flag(QStringLiteral("crop-images")); }
    void setCropImages(bool on) { setProofOrderFlag(*this, QStringLiteral("crop-images"), on); }
    // Derived from the album options.
    bool getPoofBookIsSpiralBound() const { return getPoofBookAlbumOptions().contains(u"Spiral"); }
    bool getPoofBookUseSlipCover() const { return getPoofBookAlbumOptions().contains(u"Slip"); }
    bool getProofBookInsertPages() const { return getPoofBookAlbumOptions().contains(u"Insert"); }
    bool getProofBookUserEurohydeCover() const { return getPoofBookAlbumOptions().contains(u"Eurohyde"); }

    const QStringList &getOrderedImages() const { return m_orderedImages; }

    // Transient: not written.
    const std::shared_ptr<ImageGroup> &getOrderGroup() const { return m_orderGroup; }
    void setOrderGroup(std::shared_ptr<ImageGroup> group) { m_orderGroup = std::move(group); }
    int getQuantity() const { return m_quantity; }
    void setQuantity(int quantity) { m_quantity = quantity; }
    const QString &getStudioLogoId() const { return m_studioLogoId; }
    void setStudioLogoId(const QString &id) { m_studioLogoId = id; }
    const QString &getFileNameId() const { return m_fileNameId; }
    void setFileNameId(const QString &id) { m_fileNameId = id; }
    const QString &getWatermarkId() const { return m_watermarkId; }
    void setWatermarkId(const QString &id) { m_watermarkId = id; }

    // The summary's lines; the project names the background image (may be null).
    QStringList getOrderDescription(bool htmlHeadings, bool partnerLab, const ImageProject *project) const;
    // "<month's position>/<day>/<year>", or "<day>/<year>" for a month not in the list.
    QString getEventDate() const;
    QString toString() const { return getOrderName(); }

private:
    friend QString proofOrderFile(const ProofOrder &order);

    ProofOrder() = default;
    void loadXML(const pugi::xml_document &document);

    QString m_folder;
    QString m_id;
    QMap<QString, QString> m_values;
    QStringList m_orderedImages;
    std::shared_ptr<ImageGroup> m_orderGroup;
    int m_quantity = 1;
    QString m_studioLogoId;
    QString m_fileNameId;
    QString m_watermarkId;
};

// The keys of an order's file in the order they are written.
const QStringList &proofOrderKeys();
// The order's file: its id and ".xml" in its folder.
QString proofOrderFile(const ProofOrder &order);

} // namespace orvella
