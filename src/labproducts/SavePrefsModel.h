#pragma once

#include "labproducts/PrefsModel.h"

namespace orvella {

// What the designer does when it saves a composite ("SavePrefs").
class SavePrefsModel : public PrefsModel
{
public:
    static constexpr char ELEMENT[] = "SavePrefs";
    // The alignment verifier runs before a composite is saved.
    static constexpr char ENABLE_ALIGNMENT_VERIFICATION[] = "EnableAlignmentVerification";

    SavePrefsModel();

    QString getElementName() const override { return QString::fromLatin1(ELEMENT); }

protected:
    void setupDefaults() override;
    bool handleLoad(const pugi::xml_node &root) override;
};

} // namespace orvella
