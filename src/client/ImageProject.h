#pragma once

#include <QString>

#include <memory>

namespace orvella {

class ImageData;
class OrvelLab;
class Package;

// One open project: its folder and the version of its project file. So far only what the image
// records ask of their project; loading, saving, groups, orders and import come with the project
// model itself. Not thread-safe beyond reading: the version and folder are fixed while the
// records use them.
class ImageProject
{
public:
    // The version every new project is written with.
    static constexpr double CURRENT_PROJECT_FILE_VERSION = 1.3;

    explicit ImageProject(const QString &projectDir,
                          double projectFileVersion = CURRENT_PROJECT_FILE_VERSION);

    const QString &getProjectDir() const { return m_projectDir; }
    double getProjectFileVersion() const { return m_projectFileVersion; }
    void setProjectFileVersion(double version) { m_projectFileVersion = version; }

    // The project's lab catalogue; none until one is set.
    std::shared_ptr<OrvelLab> getLab() const;
    void setLab(std::shared_ptr<OrvelLab> lab);

    // The last package of that id; none until projects hold packages.
    std::shared_ptr<Package> getPackage(const QString &id) const;

    // Has the record's proxies built at once on the caller's thread; true when that succeeded.
    // False while the project has no proxy generator.
    bool loadImageNow(ImageData &image);

private:
    QString m_projectDir;
    double m_projectFileVersion;
    std::shared_ptr<OrvelLab> m_lab;
};

} // namespace orvella
