#pragma once

#include "base/metadata/MetadataReader.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace orvella {

class ImageData;

// The base of the project adapter through which the portfolio tools reach a project's images:
// the project's name and identifier (read from its project.xml), its folders and the work folders
// the tools fill with fetched, rotated and reduced copies of the images.
//
// Not thread-safe: one thread at a time uses an adapter.
class DigitalProject
{
public:
    // Reads the project file's "project-name" and "project-id" as they are.
    class ProjectFileReader : public MetadataReader
    {
    public:
        void handleNodeTop(const QString &name, const AttributeList &attributes) override;
        void handleNodeEnd(const QString &name, const QString &text) override;

        const QString &getProjectName() const { return m_projectName; }
        const QString &getProjectIden() const { return m_projectIden; }

    private:
        QString m_projectName;
        QString m_projectIden;
    };

    // Whether a long task may go on; none lets it always go on.
    using TaskListener = std::function<bool()>;

    static constexpr char REMOTED_IMAGES[] = "remoted-images";
    static constexpr char ROTATED_IMAGES[] = "rotated-images";
    static constexpr char REDUCED_IMAGES[] = "reduced-images";

    DigitalProject() = default;
    virtual ~DigitalProject();
    DigitalProject(const DigitalProject &) = delete;
    DigitalProject &operator=(const DigitalProject &) = delete;

    // Reads the project file into the name and identifier; false, with the reason on the error
    // output, when it is missing or cannot be read.
    bool openProject();
    // Makes the work folders exist, each emptied.
    void loadProject();
    // Deletes the work folders with everything in them.
    void dropProject();

    // "templates" of the project folder; "layouts" of it for designs and layouts alike. Each is
    // made to exist.
    QString getProjectCanvasPath() const;
    QString getProjectDesignPath() const;
    QString getProjectLayoutPath() const;
    // The work folder of that name: below the local folder of a project whose data home lies on
    // another computer, else below the project folder.
    QString getWorkFolder(const char *name) const;

    // The current time in milliseconds as decimal text.
    static QString generateIden();
    static bool continueTask(const TaskListener &listener) { return !listener || listener(); }

    virtual QStringList getAllImageNames() const = 0;
    virtual std::shared_ptr<ImageData> getImageDataByIden(const QString &iden) const = 0;
    virtual std::shared_ptr<ImageData> getImageDataByName(const QString &name) const = 0;
    virtual bool isImageToBeLocated(const ImageData &image) const = 0;
    virtual bool isImageToBeRemoted(const ImageData &image) const = 0;
    virtual bool isImageToBeRotated(const ImageData &image) const = 0;

    const QString &getProjectName() const { return m_projectName; }
    void setProjectName(const QString &name) { m_projectName = name; }
    const QString &getProjectIden() const { return m_projectIden; }
    void setProjectIden(const QString &iden) { m_projectIden = iden; }
    const QString &getProjectFolder() const { return m_projectFolder; }
    void setProjectFolder(const QString &folder) { m_projectFolder = folder; }
    const QString &getProjectFile() const { return m_projectFile; }
    void setProjectFile(const QString &file) { m_projectFile = file; }
    // "remote." and the identifier in the local projects folder; null for a local project.
    const QString &getLocalFolder() const { return m_localFolder; }
    void setLocalFolder(const QString &folder) { m_localFolder = folder; }
    bool isRemoteProject() const { return m_remote; }
    void setRemoteProject(bool remote) { m_remote = remote; }

private:
    QString m_projectName;
    QString m_projectIden;
    QString m_projectFolder;
    QString m_projectFile;
    QString m_localFolder;
    bool m_remote = false;
};

} // namespace orvella
