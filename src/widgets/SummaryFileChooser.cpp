/*
 * Asks for a file to save to and returns its name only after checking that it is not empty, not a
 * folder and not taken. It creates nothing itself.
 */
#include "widgets/SummaryFileChooser.h"

#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "widgets/OvFileChooser.h"

#include <QFileInfo>

namespace orvella {

QString SummaryFileChooser::chooseNewFile(QWidget *owner, QString &start, const QString &extension, const QString &title)
{
    OvFileChooser chooser(start);
    // Null and empty differ here: an empty title is set as it is.
    if (!title.isNull())
        chooser.setDialogTitle(title);
    if (chooser.showSaveDialog(owner) != OvFileChooser::APPROVE_OPTION)
        return QString();
    QString file = chooser.getSelectedFile();
    if (file.isEmpty()) {
        UiUtils::showMessageLater(owner,
                                  QStringLiteral("Please enter file name"),
                                  QStringLiteral("Please select the folder and enter a file name"),
                                  UserDialogs::WARNING_MESSAGE);
        return QString();
    }
    if (QFileInfo(file).isDir()) {
        // start is the caller's variable, so the next call opens in this folder.
        start = file;
        UiUtils::showMessageLater(owner,
                                  QStringLiteral("Please select a folder and enter a file name."),
                                  QStringLiteral("File name"),
                                  UserDialogs::WARNING_MESSAGE);
        return QString();
    }
    // The comparison is case-sensitive: with ".txt", "a.TXT" becomes "a.TXT.txt".
    if (!file.endsWith(extension))
        file += extension;
    // Checked after the extension is added, because that is the name to be written: "report" is
    // refused when "report.txt" exists.
    if (QFileInfo::exists(file)) {
        start = file;
        UiUtils::showMessageLater(owner,
                                  QStringLiteral("A file with this name already exists. Please enter a different name."),
                                  QStringLiteral("File exists"),
                                  UserDialogs::WARNING_MESSAGE);
        return QString();
    }
    return file;
}

} // namespace orvella
