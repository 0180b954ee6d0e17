#pragma once

#include <QString>

class QWidget;

namespace orvella {

class DigitalCanvas;
class LocateCancelDialogText;
class TemplateDesigner;

// The open composite written as a layered Photoshop file into a folder the photographer chooses:
// the folder, every original the composite shows made available (fetched from the networked
// computer or located), the overwrite question, the composite saved, then the Photoshop writer on
// a worker behind a modal "Saving as PSD" message.
//
// GUI thread only: the export waits for its worker in a local event loop, so the message paints
// and nothing else of the program can be used meanwhile. The worker writes a snapshot of the
// saved composite (PsdCanvasSnapshot), never the open canvas, which the GUI thread goes on
// painting.
class CompositePsdExport
{
public:
    CompositePsdExport() = delete;

    static const QString &chooserTitle();
    static const QString &overwriteTitle();
    static const QString &savingTitle();

    // The whole export of the designer's composite, its dialogs over the parent.
    static void saveAsPSD(TemplateDesigner &designer, QWidget *parent);

    // True when the original of every image the canvas's image areas show is on this computer;
    // fetches originals of a networked main computer into "Remote Images" and lets the
    // photographer locate missing ones, a located folder tried first for the later ones.
    static bool locateAllHighResFiles(DigitalCanvas &canvas, QWidget *parent);

    // The locate dialog's question when the photographer leaves it without a file.
    static const LocateCancelDialogText &locateImageText();

    // "<folder>/<name>.PSD" for the composite "<name>.comp"; null when the name is no plain file
    // name (a separator or a step up would leave the folder).
    static QString psdFile(const DigitalCanvas &canvas, const QString &folder);
};

} // namespace orvella
