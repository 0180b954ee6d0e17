#pragma once

#include "editor/CropSetCropper.h"

#include <memory>
#include <vector>

namespace orvella {

class Package;

// The cropper of a package's crop mask: its own rectangle plus one secondary cropper per print
// size of the package, drawn dashed inside it and carried along when the package is moved. It is
// always primary. GUI thread only.
class PackageCropSetCropper : public CropSetCropper
{
public:
    using Croppers = std::vector<std::shared_ptr<CropSetCropper>>;

    PackageCropSetCropper(Display *display,
                          std::shared_ptr<CropSet> cropSet,
                          Editor *editor,
                          double ratio,
                          std::shared_ptr<Package> package,
                          const Croppers &croppers);
    PackageCropSetCropper(Display *display,
                          std::shared_ptr<CropSet> cropSet,
                          Editor *editor,
                          double ratio,
                          std::shared_ptr<Package> package);

    // Every cropper handed in becomes secondary.
    void setCroppers(const Croppers &croppers);
    const Croppers &getCroppers() const { return m_croppers; }
    void setCropSet(const std::shared_ptr<CropSet> &cropSet) override;
    void setCropSetAspectRatio(double ratio) override;
    void setPackageCropType(int type);
    // Square when the package has sizes and each of them is exactly square; the mask then
    // becomes square.
    bool checkForSquarePackage();
    static bool checkForSquarePackage(Cropper *cropper, const std::shared_ptr<Package> &package);
    bool hasCropperOutsideBounds() const;
    void paint(QPainter &g) override;
    QPainterPath paintCropSet(QPainter &g) override;

    // Sub-crops on the trailing side of the package's centre are carried along.
    void updatePosition(double dx, double dy) override;

protected:
    bool isPackageCropper() const override { return true; }

private:
    Croppers m_croppers;
    std::shared_ptr<Package> m_package;
};

} // namespace orvella
