#pragma once

#include <QString>

class QWidget;

namespace orvella {

// The save chooser of a summary text file: the program's file chooser over the owner, then the
// checks every summary makes before it writes. GUI thread only.
class SummaryFileChooser
{
public:
    // The new file to write, with the extension appended when the name lacks it; null when the
    // chooser was left, or after telling the person why not (no name, a folder, a name taken).
    // The chooser opens at start; a folder or a taken name chosen becomes the next start. A null
    // title keeps the chooser's own.
    static QString chooseNewFile(QWidget *owner, QString &start, const QString &extension, const QString &title);
};

} // namespace orvella
