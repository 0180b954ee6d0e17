#pragma once

#include "base/IoResult.h"

#include <QString>

#include <memory>
#include <vector>

namespace orvella {

class ImageProject;
class ImageSize;
class OrvelLab;
class Package;
class ProductGroup;
class TaskbarListener;

// The lab a project is bound to: its catalogue (made the main window's current lab), the lab id
// that project.xml keeps, the binding of an opening (the installed lab or the one of the lab id,
// the lab-mismatch warning, the conversion of a production-edition project with its swap of the
// composites' services), the packages of the bound lab and the print sizes the project offers,
// priced by its price list. ImageProject owns it and forwards its lab calls here.
//
// Threads: bound on the thread that makes or opens the project, afterwards used on the GUI
// thread. The mismatch switch is program-wide and changed around one opening at a time.
class ProjectLabBinding
{
public:
    // The project is not owned; it owns this.
    explicit ProjectLabBinding(ImageProject &project);
    ~ProjectLabBinding();
    ProjectLabBinding(const ProjectLabBinding &) = delete;
    ProjectLabBinding &operator=(const ProjectLabBinding &) = delete;

    static void setShowMismatchLabError(bool show);
    static bool getShowMismatchLabError();

    // Stores the lab and makes it the main window's current lab.
    void setLab(std::shared_ptr<OrvelLab> lab);
    std::shared_ptr<OrvelLab> getLab() const { return m_lab; }
    // The stored lab id; the bound lab's id once bound.
    const QString &getLabID() const { return m_labId; }
    void setLabID(const QString &labId) { m_labId = labId; }
    // Binds the opening's lab; false when the opening is halted.
    bool loadLabFile(TaskbarListener *progress);
    // The production-edition conversion and the mismatch warning; false when the conversion is
    // refused or no lab is chosen for it.
    bool checkLabID();
    // The conversion changed the project, which is then saved.
    bool needsSave() const { return m_needsSave; }
    // Once the conversion asked for it: the composites' black-and-white and sepia services become
    // the bound lab's.
    void swapLabServicesWhenConverted();

    void addPackage(const std::shared_ptr<Package> &package);
    void clearPackages() { m_packages.clear(); }
    // The last package of that id, else null.
    std::shared_ptr<Package> getPackage(const QString &id) const;
    const std::vector<std::shared_ptr<Package>> &getPackages() const { return m_packages; }
    void setPackages(std::vector<std::shared_ptr<Package>> packages) { m_packages = std::move(packages); }
    // Every package file of the bound lab; fails when a broken file is kept by the user.
    IoStatus loadPackages();
    // The print sizes and packages the project offers to ordering, priced by its price list.
    std::vector<std::shared_ptr<ImageSize>> getAvailablePrintSizes(bool offeredOnly,
                                                                   const ProductGroup &group);

private:
    void swapLabServices();

    ImageProject &m_project;
    std::shared_ptr<OrvelLab> m_lab;
    QString m_labId;
    std::vector<std::shared_ptr<Package>> m_packages;
    bool m_needsSave = false;
    bool m_swapLabServices = false;
};

} // namespace orvella
