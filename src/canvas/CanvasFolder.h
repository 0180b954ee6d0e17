#pragma once

#include <QString>

namespace orvella {

class DigitalCanvas;
class ImageProject;

// The folder of a canvas and the files it names there: template.xml, the description, the
// low-resolution picture and the thumbnail, and the side files the layers' records point to. A
// stored path is trusted only inside the folder, the project's folder or the data home, so a
// template from elsewhere cannot make the canvas read or write outside them. It serves the
// canvas's document and every layer, area and shadow that reads or writes a side file.
//
// Threads: as its canvas.
class CanvasFolder
{
public:
    explicit CanvasFolder(const ImageProject *project);
    // The canvas's folder as it stands, for a reader or writer of its side files.
    explicit CanvasFolder(const DigitalCanvas &canvas);

    const QString &getCanvasDir() const { return m_dir; }
    void setCanvasDir(const QString &folder) { m_dir = folder; }

    // The file a stored path names. A path inside the canvas folder, the project folder or the
    // data home is used as it stands when it exists; any other is taken as the file of its last
    // name inside the canvas folder ("\" separators of a Windows path included). Null for null.
    QString getAttributeFileFromRootDir(const QString &path) const;
    // A side file of the canvas a stored path names: the mapped file's name in the canvas folder,
    // or the mapped file itself without a folder.
    QString getFileInCanvasDir(const QString &path) const;
    // Whether a file lies inside the canvas folder (links resolved); false without a folder.
    bool isInsideCanvasDir(const QString &file) const;

    // The named file inside the folder.
    QString file(const QString &name) const;
    // A fresh "HR_" name in the folder; null without a folder.
    QString newHighResName() const;
    // The file inside a folder "Masks": itself when its folder is so named; null for null.
    static QString inMasksFolder(const QString &file);

private:
    const ImageProject *m_project; // not owned
    QString m_dir;
};

} // namespace orvella
