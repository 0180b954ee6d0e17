#pragma once

#include "labproducts/PrefsModel.h"

namespace orvella {

// The layered Photoshop export's preferences ("PhotoshopPrefs").
class PhotoshopPrefsModel : public PrefsModel
{
public:
    static constexpr char ELEMENT[] = "PhotoshopPrefs";
    // Pixels per inch of a layered export (int).
    static constexpr char DEFAULT_DPI[] = "DefaultDPI";

    PhotoshopPrefsModel();

    QString getElementName() const override { return QString::fromLatin1(ELEMENT); }

protected:
    void setupDefaults() override;
    bool handleLoad(const pugi::xml_node &root) override;
};

} // namespace orvella
