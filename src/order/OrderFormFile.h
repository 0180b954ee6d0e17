#pragma once

#include "base/IoResult.h"
#include "base/NumberText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace pugi {
class xml_node;
}

namespace orvella {

class ImageProject;
class Order;
class OrvelLab;

// An order's project form file (order<n>.xml) as read: reading and checking one, the lines that
// reading dropped because the project's lab no longer has their size, and the file as it was read
// while such an order has not been written since, so that its first write keeps a copy.
//
// One is owned by each order, which reading fills; the project reads, checks and backs up its
// orders' files through the functions below. Used where the order is: opening a project on its
// worker, saving on the GUI thread.
class OrderFormFile
{
public:
    // The form's whole numbers may carry blanks around their digits.
    static constexpr NumberText::Whole kWhole = NumberText::Whole::BlanksAround;

    // The order of a project form file. Fails when the file cannot be read or parsed. Reading
    // never writes the file: the project writes every order back once all are read, except an
    // order that dropped lines, which stays as it is on disk until it is next written (and then
    // backupBeforeFirstWrite keeps the file as read).
    static IoResult<std::unique_ptr<Order>> read(const QString &orderFile, ImageProject *project);
    // Whether the file reads as an order (it parses and its header numbers are valid), without
    // reading its lines, so nothing is reported to the user.
    static IoStatus check(const QString &orderFile);

    // For an order that dropped lines while being read: the first call copies the file as read
    // to <orderFile>.bak (replacing an older copy). Afterwards, and for other orders, it does
    // nothing and succeeds. The project calls it before it writes the order's file.
    static IoStatus backupBeforeFirstWrite(Order &order, const QString &orderFile);

    // One line per order line the order's reading dropped, for the project's report.
    static const QStringList &removedLines(const Order &order);

private:
    friend class Order;

    // One image-info element of the form into the order; a line that cannot be kept is recorded
    // in the order's removed lines.
    static void readImageInfo(
        Order &order, const pugi::xml_node &imageInfo, const OrvelLab *lab, bool markColour, bool printLevel);

    QStringList m_removedLines;
    // The file as read, kept while the order dropped lines and has not been written since.
    QByteArray m_droppedLinesFile;
    bool m_backupPending = false;
};

} // namespace orvella
